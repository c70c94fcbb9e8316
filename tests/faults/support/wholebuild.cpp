// A whole build of a small sample book run inside the test's own process (see wholebuild.h).
#include "wholebuild.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "qvx/buildmgr.h"
#include "qvx/buildcmn/notebook.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/qvxerror.h"
#include "qvx/qvxuijav.h"
#include "qvx/buildcmn/settings.h"
#include "qvx/buildcmn/status.h"
#include "runprogram.h"

namespace qvx::test {
namespace {

namespace fs = std::filesystem;

const std::string kBin = QVX_BIN_DIR;

// A file that cannot be opened reads as an empty string, not as an error, so a missing book
// compares as "".
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// A 32 x 16 picture of 24-bit pixels, written field by field (a BMP file):
// red, with a blue band. Smaller pictures get no low-resolution form.
std::string smallBmp() {
  constexpr uint32_t kWidth = 32, kHeight = 16, kRow = 3 * kWidth;  // rows need no padding
  std::string b;
  // Appends the low `bytes` bytes of v, lowest first, as BMP fields are stored: 2835 is 0x0B13, so
  // le(2835, 4) appends 13 0B 00 00.
  const auto le = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // 96 bytes a row times 16 rows is 1536, which makes the file size written below 54 + 1536 =
  // 1590.
  const uint32_t pixels = kRow * kHeight;
  b += "BM";
  le(54 + pixels, 4), le(0, 4), le(54, 4);                        // file header
  le(40, 4), le(kWidth, 4), le(kHeight, 4), le(1, 2), le(24, 2);  // size, width, height, planes, bits
  le(0, 4), le(pixels, 4), le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      const bool band = y >= 6 && y < 10;
      // The explicit length 3 keeps the zero bytes; without it the string would stop at the first
      // one and the rows would come out short.
      b += band ? std::string("\xFF\0\0", 3) : std::string("\0\0\xFF", 3);  // blue, green, red
    }
  return b;
}

// ASSERT_EQ leaves only this helper, so after a failed tool the caller still goes on, with the
// failure recorded.
void runTool(const std::vector<std::string>& argv, const std::string& folder) {
  ProgramRun done = RunProgram(argv, {}, {}, folder);
  ASSERT_EQ(done.exit, 0) << argv[0] << "\n" << done.out << done.err;
}

// The build as its caller sees it: the two sinks record into a BuildSeen.
struct Watch {
  BuildSeen seen;
  BUILDINFO* build = nullptr;
  // Borrowed from the caller of run, so it must outlive the build; the function it points to may
  // be empty.
  const WholeBuild::OnStatus* onStatus = nullptr;
  int percent = 0;

  // Sorts each number into one of three: a stage status, the end status, or else a message. The
  // counts are taken before onStatus runs, so calls made by the hook fall after that status. The
  // hook gets the size after the push, so the first status is 1.
  static void written(void* context, uint32_t, int number, const char*, const char* text,
                      const char*) {
    auto& w = *static_cast<Watch*>(context);
    if (qvx::isStageStatus(number)) {
      w.seen.statuses.push_back(number);
      w.seen.callsAtStatus.push_back(callCounts());
      if (*w.onStatus) (*w.onStatus)(*w.build, w.seen.statuses.size());
    } else if (qvx::isEndStatus(number)) {
      ++w.seen.ends;
      w.seen.endNumber = number;
      // The value of the end is the last number given to progress, which therefore has to arrive
      // before the end status.
      w.seen.endValue = w.percent;
      w.seen.callsAtEnd = callCounts();
    } else {
      w.seen.messages.push_back(number);
      w.seen.texts.push_back(text != nullptr ? text : "");
    }
  }
  // End statuses are left to written; recorded here they would show up as messages. The empty text
  // keeps texts as long as messages, because readers index both with the same i.
  static void reported(void* context, int number, const char*, const char*) {
    if (qvx::isProgressStatus(number) || qvx::isEndStatus(number)) return;
    auto& w = *static_cast<Watch*>(context);
    w.seen.messages.push_back(number);
    w.seen.texts.push_back("");
  }
  static void progress(void* context, int percent) { static_cast<Watch*>(context)->percent = percent; }
};

// The blocks a caller fills for a build, freed by their own frees.
struct Parts {
  // BUILDINFO gets only raw pointers to these three blocks, so a Parts must live until the build
  // has returned.
  std::unique_ptr<SETINFO, void (*)(SETINFO*)> settings{InitSetInfo(), FreeSetInfo};
  std::unique_ptr<MODULEINFO, void (*)(void*)> modules{GetInitModuleInfo(), std::free};
  std::unique_ptr<BBOINFO, void (*)(BBOINFO*)> notebook{AllocateNewBBOINFO(), FreeBBOInfoStruct};
};

}  // namespace

// Slot k holds the count for the Call whose numeric value is k, which lets callers index with a
// cast Call.
CallCounts callCounts() {
  CallCounts counts{};
  for (int kind = 0; kind < qvx::os::kCallKinds; ++kind)
    counts[kind] = qvx::os::callsMade(static_cast<qvx::os::Call>(kind));
  return counts;
}

namespace {
// Tests the eight bytes from `at`: 61 or 7A (hex) at offsets 2 and 5, F0 to F9 at the other six.
// F1 F2 61 F0 F3 61 F2 F4 passes; fewer than eight bytes left fails.
bool isStamp(const std::string& book, size_t at) {
  if (at + 8 > book.size()) return false;
  for (size_t i = 0; i < 8; ++i) {
    // Where char is signed, F0 would be negative and fail the range test without this cast.
    const auto c = static_cast<unsigned char>(book[at + i]);
    const bool ok = i % 3 == 2 ? c == 0x61 || c == 0x7A : c >= 0xF0 && c <= 0xF9;
    if (!ok) return false;
  }
  return true;
}
}  // namespace

// Equal size is required, and a byte may differ only inside an eight-byte stamp that stands at the
// same place in both books.
bool sameBook(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    // A stamp covering byte i starts at i - 7 at the earliest, or at 0 near the front, where the
    // subtraction would wrap. For a difference at 20 the starts 13 to 20 are tried; a stamp at 15
    // moves i to 22, and the loop goes on at 23.
    size_t start = i >= 7 ? i - 7 : 0;
    while (start <= i && !(isStamp(a, start) && isStamp(b, start))) ++start;
    if (start > i) return false;
    i = start + 7;
  }
  return true;
}

std::string describe(const BuildSeen& seen) {
  std::string text = "end " + std::to_string(seen.endNumber) + " (" + std::to_string(seen.endValue) + "), messages";
  for (size_t i = 0; i < seen.messages.size(); ++i)
    text += " " + std::to_string(static_cast<int16_t>(seen.messages[i])) + " \"" + seen.texts[i] + "\"";
  text += ", statuses";
  for (int number : seen.statuses) text += " " + std::to_string(number);
  return text;
}

// Lays out a private installation, settings, dictionary, document and notebook, each tool's input
// written before the tool runs. The environment variables set at the end hold for the whole
// process, so the WholeBuild made last decides the folders.
WholeBuild::WholeBuild() : root_(dir_.str()) {
  for (const char* sub : {"install", "store", "work", "book"}) fs::create_directories(root_ + "/" + sub);
  for (const auto& entry : fs::directory_iterator(kBin)) {
    if (entry.path().extension() == ".DIC") continue;  // the build gets its own dictionary
    fs::create_symlink(entry.path(), root_ + "/install/" + entry.path().filename().string());
  }
  dir_.write("store/quarn7-defaults.ini", readAll(kBin + "/quarn7-defaults.ini") +
                                              "DocumentDir=" + root_ + "/\nRuleDir=" + kBin +
                                              "/\nBookDir=" + root_ + "/book/\nWorkDir=" +
                                              root_ + "/work/\n");
  dir_.write("en.txt", "book\tnoun\tbooks\nkeep\tverb\tkeeps\tkept\tkeeping\n");
  runTool({kBin + "/dictc", root_ + "/en.txt", root_ + "/install/US.DIC"}, root_);
  dir_.write("dot.bmp", smallBmp());
  dir_.write("tiny.txt", "document 200\n"
                         "style \"Normal\"\nstyle \"Heading 1\"\n"
                         "para \"Heading 1\" A tiny book\n"
                         "para \"Normal\" A book keeps its picture.\n"
                         "picture \"" + root_ + "/dot.bmp\" 513\n");
  runTool({kBin + "/mkicf", root_ + "/tiny.txt", root_ + "/tiny.icf"}, root_);
  dir_.write("tiny-notebook.txt", "<NotebookFile>\n"
                                  "<Notebook Name = tiny.bbo>\n"
                                  "<Document Name = " + root_ + "/tiny.icf>\n"
                                  "<Rules File Name = " + kBin + "/sample.rul>\n"
                                  "<Book File Name = " + bookPath() + ">\n"
                                  "<Book Title = A Tiny Book>\n"
                                  "<Language = U.S. English>\n"
                                  "<Codepage = 850>\n"
                                  "<Include Graphics? = Yes>\n"
                                  "<Continue with missing references? = Yes>\n"
                                  "<Debug Mode = No>\n");
  // EXPECT, because the fatal ASSERT macros cannot be used in a constructor.
  EXPECT_EQ(GenNoteBookFromText((root_ + "/tiny-notebook.txt").c_str(), (root_ + "/tiny.bbo").c_str()), 0);
  ::setenv("QUARN7SETTINGS", (root_ + "/store").c_str(), 1);
  ::setenv("QUARN7BIN", (root_ + "/install/").c_str(), 1);
}

// Fresh blocks and a fresh Watch each time, so one WholeBuild can run many builds in a row.
BuildSeen WholeBuild::run(const BeforeBuild& before, const OnStatus& onStatus) {
  Parts parts;
  BUILDINFO build{};
  build.pQ7Settings = parts.settings.get();
  build.pModuleInfo = parts.modules.get();
  build.pBBOInfo = parts.notebook.get();
  Watch watch;
  watch.build = &build;
  watch.onStatus = &onStatus;
  EXPECT_EQ(ReadIni(nullptr, build.pQ7Settings), 0);
  DEFAULTINFO& dirs = *build.pQ7Settings->pQ7TmpSet;
  EXPECT_TRUE(qvx::copyField(dirs.szWorkDir, sizeof dirs.szWorkDir, root_ + "/work/"));
  EXPECT_EQ(ReadBBOFile(&build, (root_ + "/tiny.bbo").c_str()), 0);
  // Needs the notebook that ReadBBOFile has just read.
  build.usDocType = build.pBBOInfo->pBBOGenInfo->usDocType;
  EXPECT_EQ(GetRules(&build), 0);

  // The sinks go in after the setup above, so seen records only what StartBuildBook reports.
  QvxSetErrorInsertSink(Watch::written, &watch);
  QvxUiSink sink{Watch::reported, Watch::progress, &watch};
  QvxSetUiSink(&sink);
  qvx::os::clearFaults();  // counts from the build's start
  // Runs after the counts are cleared, so a fault armed here for call n means the n-th call of the
  // build itself.
  if (before) before();
  StartBuildBook(&build);
  watch.seen.callsAtReturn = callCounts();
  // Both sinks point at locals of this function and must be taken out before it returns.
  QvxSetErrorInsertSink(nullptr, nullptr);
  QvxSetUiSink(nullptr);
  return watch.seen;
}

// Empties the work folder but keeps the folder itself for the next build.
void WholeBuild::clearWork() const {
  for (const auto& entry : fs::directory_iterator(root_ + "/work")) fs::remove_all(entry.path());
}

std::string WholeBuild::book() const { return readAll(bookPath()); }

void WholeBuild::putBook(const std::string& bytes) const {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // a build starts.
  std::ofstream(bookPath(), std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> WholeBuild::workFiles() const {
  std::vector<std::string> names;
  const fs::path work = root_ + "/work";
  // A folder counts only when empty; otherwise its contents stand for it. One file left in a
  // subfolder thus gives one name, not two.
  for (const auto& entry : fs::recursive_directory_iterator(work))
    if (!entry.is_directory() || fs::is_empty(entry.path()))
      names.push_back(fs::relative(entry.path(), work).string());
  return names;
}

}  // namespace qvx::test
