// filterrun: runs one filter library's conversion whole, in blocks or twice
// at once, and prints each result.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qvx/module.h"
#include "runs.h"

namespace {

// Goes to stdout when asked for with --help and to stderr for a wrong call. The run names quoted
// here are the strings runs.cpp puts into its results.
const char kUsage[] =
    "usage: filterrun [--blocks N | --twice] LIBRARY FIRST SECOND [VERSION [OPTION...]]\n"
    "Runs a conversion of the document filter LIBRARY (a path, or a module name such\n"
    "as bifwrite.DLL found in filterrun's own folder) and prints each conversion's\n"
    "result code as \"<run>: <code>\". FIRST and SECOND are the filter's two names:\n"
    "for a \"to\" filter the intermediate stream and the output document (which may\n"
    "already hold a head the filter appends to), for a \"from\" filter the source\n"
    "document and the intermediate stream. VERSION defaults to \"0\"; the OPTIONs\n"
    "are handed over in their order.\n"
    "  (no switch)  one whole-file conversion (\"whole\").\n"
    "  --blocks N   one block-streaming conversion (\"blocks\", Stop's answer): a \"to\"\n"
    "               filter gets FIRST's bytes in blocks of N; a \"from\" filter's\n"
    "               output is taken in buffers of N bytes and written to SECOND.\n"
    "  --twice      two whole conversions at once (\"first\", \"second\"): the second\n"
    "               starts while the first waits in its first progress report, so\n"
    "               it runs in the helper program; it writes SECOND.twice, a copy\n"
    "               of SECOND as it was before.\n"
    "Exit status: 0 when every result is 0, 1 otherwise, 2 for a wrong call.\n";

enum class Kind { Whole, Blocks, Twice };

// A name with a slash is used as a path unchanged; a bare one such as bifwrite.DLL is looked up in
// the folder of this program. Returns null with the reason in error when loading fails.
void* loadLibrary(const std::string& name, std::string& error) {
  // Only its address matters: it lies inside this program, which lets folderOf find the program's
  // folder.
  static const int anchor = 0;
  std::string path = name.find('/') != std::string::npos
                         ? name
                         : qvx::plat::modulePath(qvx::plat::folderOf(&anchor), name);
  return qvx::plat::loadModule(path, &error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Kind kind = Kind::Whole;
  long blockSize = 0;
  // Index of the first argument not yet used. For "--blocks 1000 LIB A B 00850 X" it moves from 1
  // to 3, so LIB is argument 3, the version argument 6 and the options start at 7.
  int at = 1;
  if (at < argc && std::strcmp(argv[at], "--twice") == 0) {
    kind = Kind::Twice;
    ++at;
  } else if (at + 1 < argc && std::strcmp(argv[at], "--blocks") == 0) {
    kind = Kind::Blocks;
    char* end = nullptr;
    blockSize = std::strtol(argv[at + 1], &end, 10);
    // An empty text parses as 0 and fails the lower bound. The upper bound of 16777216 keeps the
    // later cast to int32_t exact and limits the buffer that is allocated.
    if (*end != '\0' || blockSize < 1 || blockSize > (1L << 24)) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    at += 2;
  }
  if (argc - at < 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  qvx::filterrun::Request request;
  std::string error;
  request.library = loadLibrary(argv[at], error);
  if (!request.library) {
    std::fprintf(stderr, "filterrun: cannot load %s: %s\n", argv[at], error.c_str());
    return 1;
  }
  // The exported entry decides the direction, not the library's name. A library without it is
  // treated as a "from" filter, and the run itself then checks that the entries it needs exist.
  request.to = qvx::plat::moduleEntry(request.library, "J7Jto") != nullptr;
  request.first = argv[at + 1];
  request.second = argv[at + 2];
  request.version = argc - at > 3 ? argv[at + 3] : "0";
  for (int i = at + 4; i < argc; ++i) request.options.emplace_back(argv[i]);

  qvx::filterrun::Outcome outcome =
      kind == Kind::Whole    ? qvx::filterrun::RunWhole(request)
      : kind == Kind::Blocks ? qvx::filterrun::RunBlocks(request, static_cast<int32_t>(blockSize))
                             : qvx::filterrun::RunTwice(request);
  // This differs from a failed conversion: no conversion was started, so there is no result code
  // to print.
  if (!outcome.ran) {
    std::fprintf(stderr, "filterrun: %s lacks the entries of this run\n", argv[at]);
    return 1;
  }
  bool allZero = true;
  for (const auto& [run, code] : outcome.results) {
    std::printf("%s: %d\n", run.c_str(), static_cast<int>(code));
    allZero = allZero && code == 0;
  }
  return allZero ? 0 : 1;
}
