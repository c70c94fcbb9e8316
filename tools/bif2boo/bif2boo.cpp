// bif2boo: runs the book converter (Bif2Boo) on one BIF file and shows what
// it reports: every status and message with its text, then the result code
// and where the book is.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "qvx/bookconv/bookconv.h"
#include "qvx/qvxerror.h"
#include "qvx/qvxuijav.h"
#include "qvx/buildcmn/records.h"
#include "qvx/buildcmn/status.h"
#include "qvx/buildcmn/workfiles.h"
#include "qvx/msgnumbers.h"
#include "heap.h"
#include "shownmessage.h"

namespace {

const char kUsage[] =
    "usage: bif2boo [options] [BIF]\n"
    "Converts a BIF file into the book interchange file (and the book) and\n"
    "shows every status and message of the conversion and its result code.\n"
    "BIF omitted or \"-\": the standard input.\n"
    "  --work DIR       work folder of the work files (default: the current folder)\n"
    "  --instance NAME  base name of the work files (default: ~qvxbibo)\n"
    "  --book PATH      where the finished book goes (default: beside the BIF with the\n"
    "                   extension .boo, or book.boo in the work folder for the standard input;\n"
    "                   a book already there is replaced)\n"
    "  --install DIR    installation folder (dictionaries; default: this program's folder)\n"
    "  --debug          debug mode: trace messages, every work file is kept\n"
    "  --quick          quick build: topics without their text\n"
    "  --no-pictures    leave the pictures out of the book (a notebook's \"Include\n"
    "                   Graphics? = No\"); by default they are included, and a picture\n"
    "                   whose file is missing is reported and left out\n"
    "  --help           this text\n"
    "The last line names the finished book (\"book: PATH\") or, when there is none,\n"
    "gives the result code (\"result: N\").\n"
    "Exit status: 0 when the result code is 0, 1 otherwise, 2 for a usage error.\n";

int lastPercent = 0;

void onProgress(void*, int percent) { lastPercent = percent; }

// "QVX5012E [Q7B] text of the catalogue", each insert in its place.
void onMessage(void*, uint32_t, int number, const char* component, const char* text, const char* inserts) {
  std::string made;
  std::string line = qvx::tools::shownText(number, qvx::tools::insertListOf(text, inserts, made));
  if (component && *component) {
    size_t head = line.find(' ');
    line.insert(head == std::string::npos ? line.size() : head, std::string(" [") + component + "]");
  }
  if (qvx::isStageStatus(number))
    std::printf("[%3d%%] %s\n", lastPercent, line.c_str());
  else
    std::printf("       %s\n", line.c_str());
}

// The folder this program was started from: the build's install folder.
std::string programFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string text(path, static_cast<size_t>(n));
  size_t slash = text.rfind('/');
  return slash == std::string::npos ? "" : text.substr(0, slash);
}

// Where the book goes when no --book names a place: beside the BIF with
// the extension ".boo", or in the work folder for the standard input. The
// converter's own book in the work folder is a work file its clean-up
// removes.
std::string defaultBookPath(const char* bif, const std::string& work) {
  if (bif == nullptr) return (work.empty() ? std::string(".") : work) + "/book.boo";
  std::string path = bif;
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  std::string book = (hasExtension ? path.substr(0, dot) : path) + ".boo";
  if (book == path) book += ".boo";  // never over the input itself
  return book;
}

// The book replaces what its path names by a rename: never the BIF it is
// made from, and never a device, a pipe or a folder (as root, --book
// /dev/null would put a file in the system's place). False after message
// 1216 or 1218 on standard error.
bool bookPathAllowed(const char* bif, const std::string& book) {
  std::string list = book + '\0';
  int number = 0;
  if (bif != nullptr && QvxSameFile(book.c_str(), bif)) {
    number = -qvx::msgno::kBookFileWouldReplaceOfThisBuild;
    list += std::string("BIF file") + '\0';
  } else if (!QvxIsRegularOrAbsent(book.c_str())) {
    number = -qvx::msgno::kBookFileIsNotRegularFile;
  }
  if (number == 0) return true;
  list += '\0';
  std::fprintf(stderr, "%s\n", qvx::tools::shownText(number, list.data()).c_str());
  return false;
}

int usageError(const char* what) {
  std::fprintf(stderr, "bif2boo: %s\n%s", what, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  qvx::tools::keepFreedMemoryForReuse();
  const char* bif = nullptr;
  std::string work, instance, book, install = programFolder();
  bool haveInstance = false, haveBook = false;
  BOOL32 debug = 0, quick = 0, pictures = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--work") {
      if (!value(work)) return usageError("--work needs a folder");
    } else if (arg == "--instance") {
      if (!(haveInstance = value(instance))) return usageError("--instance needs a name");
    } else if (arg == "--book") {
      if (!(haveBook = value(book))) return usageError("--book needs a path");
    } else if (arg == "--install") {
      if (!value(install)) return usageError("--install needs a folder");
    } else if (arg == "--debug") {
      debug = 1;
    } else if (arg == "--quick") {
      quick = 1;
    } else if (arg == "--no-pictures") {
      pictures = 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError(("unknown option " + arg).c_str());
    } else if (bif != nullptr) {
      return usageError("only one BIF file");
    } else if (arg != "-") {
      bif = argv[i];
    }
  }

  QvxSetErrorInsertSink(onMessage, nullptr);
  QvxUiSink ui{nullptr, onProgress, nullptr};
  QvxSetUiSink(&ui);

  BUILDINFO build{};
  build.fDebugFlag = debug;
  Q7BookInfo info{};
  info.pszInFile = bif;
  if (!haveBook) book = defaultBookPath(bif, work);
  if (!bookPathAllowed(bif, book)) return 1;
  info.pszBookFile = book.c_str();
  info.bQuickBuild = quick;
  info.bIncGraphics = pictures;
  info.bContinueMG = 1;  // a missing picture is reported and left out, as a notebook's default
  info.sTagType = 1;  // the tag characters of the BIF the build manager writes
  std::memcpy(info.TagStart, "<", 2);
  std::memcpy(info.TagEnd, ">", 2);
  info.sBookLevel = 12;
  info.bDebugFlag = debug;
  info.pfAbortFlag = &build.fAbortFlag;
  info.szWorkDir = work.c_str();
  info.szInstallDir = install.c_str();
  info.szInstanceID = haveInstance ? instance.c_str() : nullptr;
  info.hfErrorMessageHandle = 0;

  Bif2Boo(&build, &info);
  std::printf("result: %d\n", info.sBI2BOrc);
  if (info.sBI2BOrc != 0) return 1;
  std::printf("book: %s\n", book.c_str());
  return 0;
}
