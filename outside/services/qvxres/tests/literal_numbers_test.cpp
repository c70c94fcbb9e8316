// The code writes message and status numbers by their generated names: a
// catalogue number spelled as a literal in a source outside the tests fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qvx/msgnumbers.h"

namespace {

namespace fs = std::filesystem;

// Plain quantities that happen to share a catalogue number, too common to
// list by file: buffer and sector sizes, and the linguistic library's start
// and end request codes.
const std::set<int> kCommonQuantities = {512, 513};

// Literals that are not message numbers, by file (relative to the tree).
const std::set<std::pair<std::string, int>> kNotMessages = {
    {"formats/bif/include/qvx/bif/tags.h", 1002},  // a token code of the BIF reader
    {"artconv/objects/bmpsource.h", 1002},         // the BMP reader's result codes
    {"artconv/objects/bmpsource.h", 1003},
    {"artconv/objects/bmpsource.h", 1007},
    {"artconv/filters/errormap.cpp", 5300},        // the first picture filter code (an index base)
    {"filters/util/format/datefmt.cpp", 1036},     // a Windows language id
    {"filters/bifwrite/stream/links/pictures.cpp", 502},  // picture-type codes of the catalog
    {"filters/bifwrite/stream/links/pictures.cpp", 508},
    {"filters/bifwrite/stream/links/pictures.cpp", 522},
    {"filters/bifwrite/stream/links/pictures.cpp", 524},
    {"tools/cdp2pbm/faxtables.cpp", 576},          // fax run lengths
    {"tools/cdp2pbm/faxtables.cpp", 1216},
    {"bookconv/pass0/pass0_lists.cpp", 576},       // twips of a bullet
    {"bookidx/reader/reader.cpp", 9000},           // a buffer size
    {"lexkern/text/codepage.cpp", 542},            // a character of the double-byte table
    {"lexkern/analysis/tokenizer/sentence.cpp", 516},  // the last wide sentence-end code
    // Stand-ins of outside components build without the catalogue's header,
    // as the components they stand in for do.
    {"outside/services/qvxmem/qvxmem.cpp", 502},
    {"outside/include/qvx/picfilter.h", 5312},
    {"outside/include/qvx/picfilter.h", 5318},
};

// Folders that hold no code of the system's own.
const std::set<std::string> kSkippedFolders = {".git", "samples", "bench", "docs", "tests", "fuzz"};

// The text with comments, string and character literals blanked (line ends
// kept), so that only code is left to look at.
std::string codeOnly(const std::string& text) {
  std::string out = text;
  const size_t n = text.size();
  auto blank = [&](size_t from, size_t to) {
    for (size_t i = from; i < to && i < n; ++i)
      if (out[i] != '\n') out[i] = ' ';
  };
  size_t i = 0;
  while (i < n) {
    if (text.compare(i, 2, "//") == 0) {
      size_t end = text.find('\n', i);
      end = end == std::string::npos ? n : end;
      blank(i, end);
      i = end;
    } else if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      end = end == std::string::npos ? n : end + 2;
      blank(i, end);
      i = end;
    } else if (text.compare(i, 2, "R\"") == 0 && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      size_t open = text.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      size_t end = text.find(close, open);
      end = end == std::string::npos ? n : end + close.size();
      blank(i, end);
      i = end;
    } else if (text[i] == '"' ||
               (text[i] == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))))) {
      const char quote = text[i];
      size_t j = i + 1;
      while (j < n && text[j] != quote && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      blank(i, j + 1);
      i = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}

struct Literal {
  int line;
  int value;
};

// Decimal integer literals of the code (an optional u/l suffix), not parts
// of names, hexadecimal or floating numbers.
std::vector<Literal> decimalLiterals(const std::string& code) {
  std::vector<Literal> found;
  int line = 1;
  const size_t n = code.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(code[i]);
    if (c == '\n') ++line;
    if (!std::isdigit(c)) continue;
    const unsigned char before = i > 0 ? static_cast<unsigned char>(code[i - 1]) : ' ';
    size_t j = i;
    while (j < n && std::isdigit(static_cast<unsigned char>(code[j]))) ++j;
    size_t end = j;
    while (end < n && std::strchr("uUlL", code[end]) != nullptr) ++end;
    const unsigned char after = end < n ? static_cast<unsigned char>(code[end]) : ' ';
    const bool partOfSomething = std::isalnum(before) || before == '_' || before == '.' ||
                                 std::isalnum(after) || after == '_' || after == '.';
    if (!partOfSomething && j - i <= 9) found.push_back({line, std::stoi(code.substr(i, j - i))});
    i = end - 1;
  }
  return found;
}

bool isCatalogueNumber(int value) {
  return std::find(std::begin(qvx::msgno::kAllNumbers), std::end(qvx::msgno::kAllNumbers), value) !=
         std::end(qvx::msgno::kAllNumbers);
}

// "file:line: number" for every catalogue number spelled as a literal.
std::vector<std::string> literalMessageNumbers(const std::string& relative, const std::string& text) {
  std::vector<std::string> hits;
  for (const Literal& l : decimalLiterals(codeOnly(text))) {
    if (!isCatalogueNumber(l.value) || kCommonQuantities.count(l.value) != 0 ||
        kNotMessages.count({relative, l.value}) != 0)
      continue;
    hits.push_back(relative + ":" + std::to_string(l.line) + ": " + std::to_string(l.value));
  }
  return hits;
}

bool isSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".cpp" || ext == ".h" || ext == ".c";
}

TEST(LiteralMessageNumbers, FoundInCodeButNotInCommentsStringsOrNames) {
  struct Case {
    const char* text;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {"q7bFail(sink, 5090, \"%s\", name);\n", {"x.cpp:1: 5090"}},
      {"// 5090 in a comment\nint a = -5090; /* 5090 */\n", {"x.cpp:2: 5090"}},
      {"const char* s = \"5090\"; char c = '5'; int k5090 = 0;\n", {}},
      {"double d = 5090.5; int h = 0x5090; auto u = 5090u;\n", {"x.cpp:1: 5090"}},
      {"auto r = R\"(5090)\"; int n = 1'000;\n", {}},
      {"char buffer[512]; int size = 4095;\n", {}},  // a common quantity; no catalogue number
      {"SendStatus(build, 1203, 100);\n", {"x.cpp:1: 1203"}},
  };
  for (const Case& c : cases) EXPECT_EQ(literalMessageNumbers("x.cpp", c.text), c.hits) << c.text;
}

TEST(LiteralMessageNumbers, NoneInTheSourcesOutsideTheTests) {
  const fs::path root = QVX_SOURCE_DIR;
  std::vector<std::string> hits;
  int scanned = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    // A build tree (its generated sources are not the code's own) is known by its cache.
    if (it->is_directory() && (kSkippedFolders.count(name) != 0 || name.rfind('.', 0) == 0 ||
                               fs::exists(it->path() / "CMakeCache.txt"))) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !isSource(it->path())) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string relative = fs::relative(it->path(), root).generic_string();
    for (std::string& hit : literalMessageNumbers(relative, text.str())) hits.push_back(std::move(hit));
    ++scanned;
  }
  EXPECT_GT(scanned, 500) << "the walk missed the tree at " << root;
  std::string list;
  for (const std::string& hit : hits) list += "\n  " + hit;
  EXPECT_TRUE(hits.empty()) << "write these by their names in qvx/msgnumbers.h:" << list;
}

}  // namespace
