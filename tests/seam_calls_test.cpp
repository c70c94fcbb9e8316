// Every file call and heap allocation of the system goes through the operating-system seam: a scan of the sources finds any that goes around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace qvx::test {
namespace seam_calls_test {

namespace fs = std::filesystem;

// Calls that must go through qvx::os (its openFile, openStream, renameFile,
// the memory service ...), so that the fault hook reaches them.
const std::set<std::string> kCalls = {"open",   "fopen",  "fdopen", "mkstemp", "mkostemp", "rename",
                                      "remove", "unlink", "rmdir",  "mkdir",   "malloc",   "calloc",
                                      "realloc"};
const std::set<std::string> kStreamTypes = {"ifstream", "ofstream", "fstream"};

// Where such a call may stand, and why.
struct Exception {
  const char* path;  // a folder (ending in '/') or a file, from the source root
  const char* why;
};
const Exception kExceptions[] = {
    // Not part of a build: developers' commands and generators, benchmarks.
    {"tools/", "developers' commands"},
    {"bench/", "benchmarks"},
    // Stand-ins for components outside the system, which the stages reach
    // through their entries only, on both floors; the memory service among
    // them asks the hook itself.
    {"outside/services/", "outside services"},
    {"outside/modules/", "outside modules and helper program"},
    // The heap wrappers ask the hook before they allocate.
    {"common/os/oswrap_memory.cpp", "the heap wrappers"},
    // Named pipes and the helper's shared block are channels, not files.
    {"common/os/oswrap_ipc.cpp", "named pipes"},
    {"formats/handover/", "the hand-over's shared block"},
    // The engine's zeroed blocks ask the hook themselves: the engine reaches
    // the common services' headers only, not their heap wrappers.
    {"lexkern/services/lexalloc.cpp", "the engine's zeroed blocks"},
    // The filters' own memory service: its callers test for null.
    {"filters/kernel/services.cpp", "the filters' memory service"},
    {"filters/util/services/tracked.cpp", "the filters' memory service"},
    // C glue to libjpeg, whose error exit frees the row it allocates.
    {"artconv/objects/jpegwrap.c", "libjpeg's row buffer"},
    // Read-only settings read once per process, before any build.
    {"filters/util/options/options_config.cpp", "the filters' configuration file"},
};

bool isFuzzOrTest(const std::string& relative) {
  // Tests and fuzz targets make their own files beside the seam.
  const std::string wrapped = "/" + relative;
  return wrapped.find("/tests/") != std::string::npos ||
         wrapped.find("/fuzz/") != std::string::npos || relative.rfind("fuzzkit/", 0) == 0;
}

// The source without comments and without the contents of string and
// character literals (a message text may name a call).
std::string codeOnly(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
      out += ' ';
    } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"') {
      const size_t open = text.find('(', i);
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      const size_t end = text.find(close, open);
      i = end == std::string::npos ? text.size() : end + close.size();
      out += "\"\"";
    } else if (c == '"' || c == '\'') {
      ++i;
      while (i < text.size() && text[i] != c) i += text[i] == '\\' ? 2 : 1;
      ++i;
      out += c;
      out += c;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The word that ends just before position end (spaces skipped), or "".
std::string wordBefore(const std::string& code, size_t end) {
  while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
  size_t start = end;
  while (start > 0 && isWordChar(code[start - 1])) --start;
  return code.substr(start, end - start);
}

// The number of arguments of the call whose "(" stands at open (0 for
// "()"): commas at the call's own depth, plus one.
size_t argumentCount(const std::string& code, size_t open) {
  size_t commas = 0, depth = 0;
  bool empty = true;
  for (size_t i = open + 1; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    else if ((c == ')' || c == ']' || c == '}') && depth-- == 0) break;
    else if (c == ',' && depth == 0) ++commas;
    if (!std::isspace(static_cast<unsigned char>(c))) empty = false;
  }
  return empty ? 0 : commas + 1;
}

// Whether the name at position at is a call of the C library's function
// (not a member, not a function of another namespace, not a declaration of
// one of ours with the same name). remove with more than one argument is
// the algorithm, not the file call.
bool isLibraryCall(const std::string& code, size_t at, size_t length) {
  size_t after = at + length;
  while (after < code.size() && std::isspace(static_cast<unsigned char>(code[after]))) ++after;
  if (after >= code.size() || code[after] != '(') return false;
  if (code.compare(at, length, "remove") == 0 && argumentCount(code, after) != 1) return false;
  size_t before = at;
  if (before >= 2 && code.compare(before - 2, 2, "::") == 0) {
    const std::string scope = wordBefore(code, before - 2);
    return scope.empty() || scope == "std";
  }
  while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
  if (before > 0 && (code[before - 1] == '.' || code[before - 1] == '>')) return false;
  const std::string previous = wordBefore(code, before);
  // A type name in front makes it a declaration; return and the like do not.
  return previous.empty() || previous == "return" || previous == "else" || previous == "do";
}

// "line: call" for each call around the seam in a source text.
std::vector<std::string> callsIn(const std::string& text) {
  const std::string code = codeOnly(text);
  std::vector<std::string> found;
  for (size_t i = 0; i < code.size();) {
    if (!isWordChar(code[i]) || (i > 0 && isWordChar(code[i - 1]))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < code.size() && isWordChar(code[end])) ++end;
    const std::string word = code.substr(i, end - i);
    const bool stream = kStreamTypes.count(word) != 0 && i >= 5 &&
                        code.compare(i - 5, 5, "std::") == 0;
    if (stream || (kCalls.count(word) != 0 && isLibraryCall(code, i, word.size()))) {
      const auto line = 1 + std::count(code.begin(), code.begin() + static_cast<long>(i), '\n');
      found.push_back(std::to_string(line) + ": " + word);
    }
    i = end;
  }
  return found;
}

const Exception* exceptionFor(const std::string& relative) {
  for (const Exception& e : kExceptions) {
    const std::string path = e.path;
    if (path.back() == '/' ? relative.rfind(path, 0) == 0 : relative == path) return &e;
  }
  return nullptr;
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

bool isSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".cpp" || ext == ".h" || ext == ".c" || ext == ".cc";
}

TEST(SeamCalls, TheScanFindsCallsAroundTheSeamAndOnlyThose) {
  struct Case {
    const char* code;
    size_t calls;
  };
  const Case cases[] = {
      {"int fd = ::open(p, O_RDONLY);", 1},
      {"FILE* f = std::fopen(p, \"rb\");", 1},
      {"if (fopen (p, \"r\")) {}", 1},
      {"return malloc(n);", 1},
      {"p = std::calloc(1, n); q = realloc(p, 2 * n);", 2},
      {"std::rename(a, b);", 1},
      {"std::ifstream in(p);", 1},
      {"std::ofstream(p).write(d, n);", 1},
      {"p = mkstemp(t); q = fdopen(fd, \"w\");", 2},
      {"int fd = qvx::os::openFile(p, O_RDONLY);", 0},
      {"bool Mapping::open(const std::string& name) {", 0},
      {"uint16_t open(ReplyCursor& c) {", 0},
      {"key.open(path); key->open(path);", 0},
      {"// fopen(p) in a comment\n/* malloc(1) */", 0},
      {"report(\"cannot open(\", \"rename(\");", 0},
      {"const char* s = R\"(fopen(x))\";", 0},
      {"std::ifstreamish x; my_malloc(3); _Q7Calloc(1, n);", 0},
      {"std::remove(path.c_str());", 1},
      {"if (::unlink(p) != 0 || rmdir(d) != 0) {}", 2},
      {"::mkdir(p, 0700);", 1},
      {"v.erase(std::remove(v.begin(), v.end(), f(x, y)), v.end());", 0},
      {"key->remove(kInstalled); list.remove(x);", 0},
      {"int fd = qvx::os::removeFile(p) + qvx::os::makeFolder(p, 0700);", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(callsIn(c.code).size(), c.calls) << c.code;
}

// Every call around the seam outside the platform layer and the tests
// stands in a place the list of exceptions names, and every exception is
// still needed.
// The rooms the scan reads: every top folder of the source root but the
// platform layer (the seam itself), hidden folders and build trees, which
// are told by their CMakeCache.txt, not by their name (buildmgr/ is a room).
std::vector<std::string> roomsUnder(const fs::path& root) {
  std::vector<std::string> rooms;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name == "platform" || name[0] == '.' ||
        fs::exists(top.path() / "CMakeCache.txt"))
      continue;
    rooms.push_back(name);
  }
  std::sort(rooms.begin(), rooms.end());
  return rooms;
}

// "path:line: call" for each call around the seam under root that no
// exception covers; the exceptions that covered one go to used.
std::vector<std::string> offendersUnder(const fs::path& root, std::set<std::string>& used) {
  std::vector<std::string> offenders;
  for (const std::string& room : roomsUnder(root)) {
    for (const auto& entry : fs::recursive_directory_iterator(root / room)) {
      if (!entry.is_regular_file() || !isSource(entry.path())) continue;
      const std::string relative = fs::relative(entry.path(), root).generic_string();
      if (isFuzzOrTest(relative)) continue;
      const std::vector<std::string> calls = callsIn(readAll(entry.path()));
      if (calls.empty()) continue;
      if (const Exception* e = exceptionFor(relative)) {
        used.insert(e->path);
        continue;
      }
      for (const std::string& call : calls) offenders.push_back(relative + ":" + call);
    }
  }
  return offenders;
}

TEST(SeamCalls, EveryFileCallAndAllocationGoesThroughTheSeam) {
  std::set<std::string> used;
  const std::vector<std::string> offenders = offendersUnder(QVX_SOURCE_DIR, used);
  std::string list;
  for (const std::string& o : offenders) list += "\n  " + o;
  EXPECT_TRUE(offenders.empty()) << "calls around qvx::os:" << list;
  for (const Exception& e : kExceptions)
    EXPECT_TRUE(used.count(e.path)) << e.path << " (" << e.why << ") makes no such call any more";
}

// The scan reads every room: a probe file with a file call and a remove,
// laid in a copy of the room's place in a scratch tree, is found there
// (unless the room is one the exceptions name whole, or holds only tests),
// and a build tree beside it is not read.
class SeamProbe : public ::testing::TestWithParam<std::string> {};

TEST_P(SeamProbe, AFileCallInTheRoomIsFound) {
  const std::string room = GetParam();
  const fs::path scratch = fs::temp_directory_path() / ("seamprobe-" + room + "-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch / room / "sub");
  fs::create_directories(scratch / "build-x");
  std::ofstream(scratch / "build-x" / "CMakeCache.txt") << "";
  const std::string probe = "void probe(const char* p) {\n  FILE* f = fopen(p, \"rb\");\n  std::remove(p);\n}\n";
  std::ofstream(scratch / room / "sub" / "probe.cpp") << probe;
  std::ofstream(scratch / "build-x" / "probe.cpp") << probe;
  std::set<std::string> used;
  const std::vector<std::string> found = offendersUnder(scratch, used);
  fs::remove_all(scratch);
  const std::string file = room + "/sub/probe.cpp:";
  if (const Exception* e = exceptionFor(room + "/")) {
    EXPECT_TRUE(found.empty()) << room << " is excepted whole (" << e->why << ")";
  } else if (isFuzzOrTest(room + "/sub/probe.cpp")) {
    EXPECT_TRUE(found.empty()) << room << " holds tests or fuzz targets only";
  } else {
    EXPECT_EQ(found, (std::vector<std::string>{file + "2: fopen", file + "3: remove"}));
  }
}

// A test's name may hold only letters, digits and underscores; a stray
// top folder such as "old-build" would otherwise stop the whole program.
std::string testNameFor(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, SeamProbe, ::testing::ValuesIn(roomsUnder(QVX_SOURCE_DIR)), testNameFor);

}  // namespace seam_calls_test
}  // namespace qvx::test
