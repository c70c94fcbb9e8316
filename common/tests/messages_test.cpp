// Message texts, the routes of a message record and the build's message mark.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "qvx/buildcmn/messages.h"
#include "qvx/buildcmn/status.h"
#include "qvx/buildcmn/oswrap.h"
#include "testbuild.h"
#include "uirecorder.h"

using qvx::test::insertsOf;
using qvx::test::TestBuild;
using qvx::test::UiRecorder;

namespace {

// The test resource library, loaded once; each test sets the texts it needs.
class TestResources {
 public:
  // The library is loaded on the first call. If loading throws, the static stays unset and the
  // next call tries again.
  static TestResources& get() {
    static TestResources instance;
    return instance;
  }
  void* module() const { return module_; }
  void clear() const { clear_(); }
  void set(unsigned id, const char* text) const { set_(id, text); }

 private:
  TestResources() {
    char error[200] = "";
    std::string path = std::string(QVX_TESTMOD_DIR) + "/CMNTESTRES.DLL";
    if (QvxLoadModule(error, sizeof error, path.c_str(), &module_) != 0)
      throw std::runtime_error(std::string("cannot load the test resources: ") + error);
    void* entry = nullptr;
    QvxQueryProcAddr(module_, "TestResSetText", &entry);
    // The lookup gives an untyped address, so the signature written here must be kept equal to the
    // library's function by hand; the compiler can't compare them.
    set_ = reinterpret_cast<void (*)(unsigned, const char*)>(entry);
    QvxQueryProcAddr(module_, "TestResClear", &entry);
    clear_ = reinterpret_cast<void (*)()>(entry);
  }
  void* module_ = nullptr;
  void (*set_)(unsigned, const char*) = nullptr;
  void (*clear_)() = nullptr;
};

// An insert list from its texts.
std::string list(const std::vector<std::string>& inserts) {
  std::string out;
  // Each insert gets its own NUL and the return adds one more to close the list: {"a", "b"}
  // becomes a, NUL, b, NUL, NUL. Without inserts a single NUL is left.
  for (const std::string& insert : inserts) out += insert + '\0';
  return out + '\0';
}

class MessageTest : public ::testing::Test {
 protected:
  // The library and the current build outlive a single test, so both are reset here; otherwise a
  // text or build set by one test would show in the next.
  void SetUp() override {
    TestResources::get().clear();
    t.modules.hmodResDLL = TestResources::get().module();
    QvxSetCurrentBuild(nullptr);
  }
  // The current build may point into t, which is destroyed with the fixture, so the pointer has to
  // be cleared first.
  void TearDown() override { QvxSetCurrentBuild(nullptr); }

  std::string compile(int number, const std::string& inserts) {
    char text[QVX_MSG_TEXT_SIZE];
    // Leaves no NUL in the buffer, so the returned string is right only if compileErrMsg ends the
    // text itself.
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(compileErrMsg(number, inserts.data(), text, &t.build), 0);
    return text;
  }

  TestBuild t;
};

// ---- compileErrMsg -------------------------------------------------------------

struct CompileCase {
  const char* what;
  int number;
  std::string resource;  // text of `number`; empty: none
  std::vector<std::string> inserts;
  std::string expected;
};
// GoogleTest finds this by the argument's type and prints the row's name in place of its raw
// bytes.
void PrintTo(const CompileCase& c, std::ostream* os) { *os << c.what; }

class CompileErrMsgTable : public MessageTest,
                           public ::testing::WithParamInterface<CompileCase> {};

TEST_P(CompileErrMsgTable, BuildsTheText) {
  const CompileCase& c = GetParam();
  // Texts are stored under the positive number, while a negative one marks an error: -4004 looks
  // up text 4004. With an empty resource nothing is set and the library stays as SetUp cleared it.
  if (!c.resource.empty())
    TestResources::get().set(c.number < 0 ? -c.number : c.number, c.resource.c_str());
  EXPECT_EQ(compile(c.number, list(c.inserts)), c.expected) << c.what;
}

// Longer than a whole message of 256 characters, so it can't be inserted uncut.
const std::string kLong(300, 'x');

// The prefix, such as "QVX0604W ", takes 9 of the 256 characters. The two characters of a marker
// stay counted when the room for inserts is worked out, so a shortened message ends a little below
// the limit: for 604 that is 9 + 5 + 236 + 4 = 254. Text without markers may fill all 256, as 608
// does with 9 + 247.
INSTANTIATE_TEST_SUITE_P(
    Texts, CompileErrMsgTable,
    ::testing::Values(
        CompileCase{"no text: the fixed text, inserts dropped", -512, "", {"dropped"},
                    "QVX0512E The Resource DLL for error messages is not accessable. \n"},
        CompileCase{"a missing insert becomes two blanks", 600, "File %1 and %2 missing", {"a"},
                    "QVX0600W File a and    missing"},
        CompileCase{"a literal percent sign survives", 601, "Done 100% of %1, 50%", {"x"},
                    "QVX0601W Done 100% of x, 50%"},
        CompileCase{"the tenth insert replaces %0", 602, "%1 %2 %3 %4 %5 %6 %7 %8 %9 %0",
                    {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
                    "QVX0602W a b c d e f g h i j"},
        CompileCase{"inserts go where their markers stand", 603, "%2 before %1", {"one", "two"},
                    "QVX0603W two before one"},
        // 20 characters with the marker: 256 - 20 of the insert fit, its
        // middle given way to "...".
        CompileCase{"an over-long insert is shortened in its middle, the text after it stays",
                    604, "Name %1 end", {kLong},
                    "QVX0604W Name " + std::string(117, 'x') + "..." + std::string(116, 'x') +
                        " end"},
        // 23 characters with the markers: 233 for the two inserts; the
        // number keeps its 3, the path gets 230.
        CompileCase{"a long insert gives way to a short one after it", 610, "Path %1 max %2",
                    {std::string(150, 'a') + std::string(150, 'b'), "256"},
                    "QVX0610W Path " + std::string(114, 'a') + "..." + std::string(113, 'b') +
                        " max 256"},
        // 17 characters with the markers: 239 for three inserts; the two
        // long ones get 119 each of the 238 the short one leaves.
        CompileCase{"two long inserts share the room evenly", 611, "%1 %2 %3",
                    {std::string(200, 'p'), "7", std::string(200, 'q')},
                    "QVX0611W " + std::string(58, 'p') + "..." + std::string(58, 'p') + " 7 " +
                        std::string(58, 'q') + "..." + std::string(58, 'q')},
        CompileCase{"byte 0xFF and a digit in an insert come out intact", 605, "A %1 B %2",
                    {"\xFF"
                     "2",
                     "y"},
                    "QVX0605W A \xFF"
                    "2 B y"},
        CompileCase{"a marker inside an insert is not replaced", 606, "%1 %2", {"%2", "y"},
                    "QVX0606W %2 y"},
        CompileCase{"first occurrence takes the insert, the next two blanks", 607, "%1,%1,%1",
                    {"a"}, "QVX0607W a,  ,%1"},
        CompileCase{"an error shows E and the number made positive", -4004, "Rules %1", {"r"},
                    "QVX4004E Rules r"},
        CompileCase{"a long text is cut at 256 characters", 608, std::string(255, 'y'),
                    {}, "QVX0608W " + std::string(247, 'y')}));

// Text 3101 is tried before the fixed text of the first table row. The prefix keeps the number
// asked for, and the 777 at the end comes from the caller's insert.
TEST_F(MessageTest, MissingTextFallsBackOnText3101WithTheInserts) {
  TestResources::get().set(3101, "No text for message %1");
  EXPECT_EQ(compile(777, list({"777"})), "QVX0777W No text for message 777");
}

TEST_F(MessageTest, WithoutBuildRecordTheTextsComeFromQvxres) {
  char text[QVX_MSG_TEXT_SIZE];
  std::string inserts = list({"/work"});
  // Without a build there is no resource handle to use, so the texts set by SetUp play no part.
  // The wording belongs to the catalogue, hence the checks look only at the prefix and the insert.
  compileErrMsg(-1200, inserts.data(), text, nullptr);
  EXPECT_EQ(std::string(text).rfind("QVX1200E ", 0), 0u) << text;
  EXPECT_NE(std::string(text).find("/work"), std::string::npos) << text;
}

// The catalogue's messages that take a path and numbers, with a path far
// longer than a message: the path gives way in its middle, the numbers and
// the words around them stay whole.
struct LongPathCase {
  // Kept positive for the test's name and negated at the call, since these are errors.
  int number;
  std::vector<std::string> inserts;  // the path first
  std::string ending;                // what the message must end with
};
void PrintTo(const LongPathCase& c, std::ostream* os) { *os << "message " << c.number; }

class LongPathInserts : public MessageTest, public ::testing::WithParamInterface<LongPathCase> {};

TEST_P(LongPathInserts, ShortenThePathAndKeepTheNumbers) {
  const LongPathCase& c = GetParam();
  char text[QVX_MSG_TEXT_SIZE];
  std::string inserts = list(c.inserts);
  compileErrMsg(-c.number, inserts.data(), text, nullptr);  // the catalogue's own text
  std::string shown = text;
  EXPECT_LE(shown.size(), 256u);
  const std::string& path = c.inserts[0];
  // The first 20 characters of the path must stand right after a blank, and its last 20 must
  // appear too: only the middle may go.
  EXPECT_NE(shown.find(" " + path.substr(0, 20)), std::string::npos) << shown;
  EXPECT_NE(shown.find("..."), std::string::npos) << shown;
  EXPECT_NE(shown.find(path.substr(path.size() - 20)), std::string::npos) << shown;
  ASSERT_GE(shown.size(), c.ending.size());
  // An exact ending shows that the numbers and the words after the path were not cut. For 542 and
  // 544 it starts with the file name, which is part of the path's kept tail.
  EXPECT_EQ(shown.substr(shown.size() - c.ending.size()), c.ending) << shown;
}

// A work folder of 416 characters, as a user's deep checkout gives.
const std::string kDeepPath = "/home/ann/" + std::string(400, 'd') + "/work/";

INSTANTIATE_TEST_SUITE_P(
    Catalogue, LongPathInserts,
    ::testing::Values(LongPathCase{1208, {kDeepPath, "256"}, ": at most 256 characters fit."},
                      LongPathCase{542, {kDeepPath + "BW000001.bif", "28", "1024"},
                                   "BW000001.bif failed (28, line 1024)."},
                      LongPathCase{544, {kDeepPath + "BW000001.icf", "5", "77"},
                                   "BW000001.icf failed (5, line 77)."}),
    [](const ::testing::TestParamInfo<LongPathCase>& info) {
      // The name of a parameterised test must be unique and may hold only letters, digits and
      // underscores in practice, so the message number serves as the suffix.
      return "Message" + std::to_string(info.param.number);
    });

// The insert handed in is replaced by the clock time, so only the form of the text can be checked,
// not its value.
TEST_F(MessageTest, Message1092GivesTheTimeOfDay) {
  TestResources::get().set(1092, "Time %1");
  std::string text = compile(1092, list({"ignored"}));
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(QVX1092W Time \d\d:\d\d:\d\d)"))) << text;
}

TEST_F(MessageTest, NullInsertListGivesBlanks) {
  TestResources::get().set(609, "[%1]");
  char text[QVX_MSG_TEXT_SIZE];
  // A null list counts as one without inserts, so the marker becomes two blanks as for a missing
  // insert.
  compileErrMsg(609, nullptr, text, &t.build);
  EXPECT_STREQ(text, "QVX0609W [  ]");
}

TEST_F(MessageTest, SubMsgStrPlacesItsArgumentsWithoutLetter) {
  // The buffer is both template and result: SubMsgStr reads the markers from it and writes the
  // finished text back, so it needs the full message size.
  char text[QVX_MSG_TEXT_SIZE] = "Copy %1 to %2 (%3)";
  EXPECT_EQ(SubMsgStr(-700, text, "a", "b", static_cast<const char*>(nullptr)), 0);
  // The number is made positive but gets neither E nor W. The null argument leaves two blanks in
  // its place, unlike in CreateErrorMsg, where a null string gives no insert and later ones move
  // up.
  EXPECT_STREQ(text, "QVX0700 Copy a to b (  )");
}

TEST_F(MessageTest, CreateErrorMsgMakesInsertsFromItsFormat) {
  TestResources::get().set(701, "%1/%2/%3");
  char text[QVX_MSG_TEXT_SIZE];
  // Other characters of the format are skipped; a null string adds no insert.
  CreateErrorMsg(&t.build, text, 701, "x%s-%d %s, %d", "abc", -5,
                 static_cast<const char*>(nullptr), 42);
  // The inserts are abc, -5 and 42. The null third argument is passed over, so 42 moves up from
  // fourth to third and fills %3.
  EXPECT_STREQ(text, "QVX0701W abc/-5/42");
}

// ---- HandleError, LogError and the message mark ---------------------------------

struct HandleCase {
  int number;
  std::vector<std::string> inserts;
  // Whether the build counts the message as one that was given; the rows that move the progress
  // don't.
  bool marks;
  // The progress values the user interface must receive, in order; empty when the bar must not
  // move.
  std::vector<int> progress;
};
void PrintTo(const HandleCase& c, std::ostream* os) { *os << c.number; }

class HandleErrorTable : public MessageTest,
                         public ::testing::WithParamInterface<HandleCase> {};

TEST_P(HandleErrorTable, ShowsMovesAndMarks) {
  const HandleCase& c = GetParam();
  UiRecorder ui;
  std::string inserts = list(c.inserts);
  // The record holds its number as 16 unsigned bits, so -552 goes in as 65536 - 552 = 64984.
  // HandleError has to read it as signed again, or the report below would show 64984.
  ERRORDATA record{static_cast<uint16_t>(c.number), inserts.data(), nullptr};
  EXPECT_EQ(HandleError(&t.build, &record), 0);
  EXPECT_EQ(t.marked(), c.marks);
  EXPECT_EQ(ui.progress, c.progress);
  ASSERT_EQ(ui.reports.size(), 1u);
  EXPECT_EQ(ui.reports[0].number, c.number);
  EXPECT_EQ(ui.reports[0].component, "");
  EXPECT_EQ(ui.reports[0].inserts, c.inserts);
}

// 552 marks the build with either sign and leaves the progress alone. 1009 and 1099 take the
// progress from their insert, while 1101 and 1203 give 100 without one. For 1105 the insert 1020
// also ends as 100.
INSTANTIATE_TEST_SUITE_P(
    Numbers, HandleErrorTable,
    ::testing::Values(HandleCase{552, {}, true, {}},
                      HandleCase{-552, {"x"}, true, {}},
                      HandleCase{1009, {"1"}, false, {1}},
                      HandleCase{1099, {"0"}, false, {0}},
                      HandleCase{1101, {}, false, {100}},
                      HandleCase{1203, {}, false, {100}},
                      HandleCase{1105, {"1020"}, false, {100}}));

TEST_F(MessageTest, HandleErrorAnswersOneInDebugMode) {
  UiRecorder ui;
  // The debug flag changes only the answer, 1 in place of 0; the message is still reported. The
  // null insert list arrives as an empty one.
  t.build.fDebugFlag = 1;
  ERRORDATA record{5050, nullptr, nullptr};
  EXPECT_EQ(HandleError(&t.build, &record), 1);
  ASSERT_EQ(ui.reports.size(), 1u);
  EXPECT_TRUE(ui.reports[0].inserts.empty());
}

TEST_F(MessageTest, HandleErrorFallsBackOnTheCurrentBuild) {
  UiRecorder ui;
  ERRORDATA record{552, nullptr, nullptr};
  // SetUp cleared the current build, so there is nothing to fall back on and the message is
  // dropped with answer 0.
  EXPECT_EQ(HandleError(nullptr, &record), 0);
  EXPECT_TRUE(ui.reports.empty()) << "no build at all: nothing is shown";

  QvxSetCurrentBuild(&t.build);
  HandleError(nullptr, &record);
  EXPECT_TRUE(t.marked());
  // One report in all, which also shows that the first call left nothing behind to be shown later.
  EXPECT_EQ(ui.reports.size(), 1u);
}

TEST_F(MessageTest, HandleErrorWithoutNotebookShowsAndDoesNotCrash) {
  UiRecorder ui;
  // Zeroed, so pBBOInfo is null. The second call below has a notebook but no message part; both
  // pointers have to be tested before a mark is set, and the message is reported either way.
  BUILDINFO bare{};
  ERRORDATA record{552, nullptr, nullptr};
  EXPECT_EQ(HandleError(&bare, &record), 0);
  BBOINFO noMessagePart{};
  bare.pBBOInfo = &noMessagePart;
  EXPECT_EQ(HandleError(&bare, &record), 0);
  EXPECT_EQ(ui.reports.size(), 2u);
}

TEST_F(MessageTest, LogErrorHandsItsRecordToHandleError) {
  UiRecorder ui;
  EXPECT_EQ(LogError(&t.build, 4004, "%s %d", "rules.rul", 3), 0);
  EXPECT_TRUE(t.marked());
  ASSERT_EQ(ui.reports.size(), 1u);
  EXPECT_EQ(ui.reports[0].number, 4004);
  // The variable arguments become text inserts in the order of the format, so the number 3 arrives
  // as the string "3".
  EXPECT_EQ(ui.reports[0].inserts, (std::vector<std::string>{"rules.rul", "3"}));
}

TEST_F(MessageTest, LogErrorKeepsItsInsertListWithin256Bytes) {
  UiRecorder ui;
  // The first insert alone uses up the room, so the second is left out whole rather than added as
  // an empty entry.
  LogError(&t.build, 508, "%s%s", kLong.c_str(), "lost");
  ASSERT_EQ(ui.reports.size(), 1u);
  // 254 characters, the insert's NUL and the list's closing NUL.
  EXPECT_EQ(ui.reports[0].inserts, (std::vector<std::string>{std::string(254, 'x')}));
}

TEST_F(MessageTest, QvxMarkMessageMarksAllButStatusNumbers) {
  struct Case { int number; bool marks; };
  for (Case c : {Case{-5038, true}, Case{5700, true}, Case{1012, false}, Case{1018, false},
                 Case{1002, false}, Case{1009, false}, Case{1203, false}, Case{1105, false}}) {
    // Clears the mark of the previous row, which would otherwise make a status number look marked.
    t.messages.sNumMsgs = 0;
    // The answer tells whether the mark was set. The sign doesn't matter, and a status number
    // leaves the build untouched.
    EXPECT_EQ(QvxMarkMessage(&t.build, c.number), c.marks ? 1 : 0) << c.number;
    EXPECT_EQ(t.marked(), c.marks) << c.number;
  }
  t.messages.sNumMsgs = 0;
  // No build is given and none is current, so nothing can be marked and the answer is 0. Once a
  // current build is set, the same call marks that one.
  EXPECT_EQ(QvxMarkMessage(nullptr, -5038), 0);
  QvxSetCurrentBuild(&t.build);
  EXPECT_EQ(QvxMarkMessage(nullptr, -5038), 1);
  EXPECT_TRUE(t.marked());
}

// ---- other routes ------------------------------------------------------------------

TEST_F(MessageTest, DefaultHandlerWritesTenPlacesOrMessage9000) {
  UiRecorder ui;
  std::string inserts = list({"a", "b"});
  DefaultErrorMsgHandler(nullptr, -512, inserts.data());
  DefaultErrorMsgHandler(nullptr, 9500, inserts.data());
  DefaultErrorMsgHandler(nullptr, -9001, nullptr);
  ASSERT_EQ(ui.written.size(), 3u);
  EXPECT_EQ(ui.written[0].number, -512);
  EXPECT_EQ(ui.written[0].component, "");
  // Ten places joined by nine blanks: two are filled and eight are empty, which gives 2 + 9 = 11
  // characters.
  EXPECT_EQ(ui.written[0].text, "a b        ");
  // Numbers 9500 and -9001 are both replaced by 9000, with the original number, sign included, as
  // the text. The inserts a and b are not written then.
  EXPECT_EQ(ui.written[1].number, 9000);
  EXPECT_EQ(ui.written[1].text, "9500");
  EXPECT_EQ(ui.written[2].number, 9000);
  EXPECT_EQ(ui.written[2].text, "-9001");
}

TEST_F(MessageTest, QvxWriteHandsThePacketToTheBridge) {
  UiRecorder ui;
  ErrorMsg packet{};
  packet.sErrorNum = -552;
  std::memcpy(packet.szComponent, "BIFX", 4);  // not NUL-ended: read bounded
  // Fills the field to its last byte, so no NUL ends it. The reader has to stop at the field's
  // size, which gives the 256 characters checked below.
  std::memset(packet.szMsgString, 'm', sizeof packet.szMsgString);
  EXPECT_EQ(QvxWrite(nullptr, &packet, nullptr), 0);
  ASSERT_EQ(ui.reports.size(), 1u);
  EXPECT_EQ(ui.reports[0].number, -552);
  EXPECT_EQ(ui.reports[0].component, "BIFX");
  EXPECT_EQ(ui.reports[0].inserts, (std::vector<std::string>{std::string(256, 'm')}));
}

TEST_F(MessageTest, ToStderrWritesTheTextForTheTerminal) {
  TestResources::get().set(800, "Caf\x82 %1");  // 0x82 is e acute in code page 850
  std::string inserts = list({"ok"});
  ERRORDATA record{800, inserts.data(), nullptr};
  ::testing::internal::CaptureStderr();
  int written = ToStderrErrorData(&t.build, &record);
  std::string err = ::testing::internal::GetCapturedStderr();
  // The text is converted from code page 850 to UTF-8 and closed with a line feed.
  EXPECT_EQ(err, "QVX0800W Caf\xC3\xA9 ok\n");
  // The answer counts bytes after conversion: 9 for the prefix, 3 for Caf, 2 for the accented
  // letter, 3 for " ok" and 1 for the line feed, 18 in all.
  EXPECT_EQ(written, static_cast<int>(err.size()));
}

TEST_F(MessageTest, PopUpShowsTheBoxTextOnStderr) {
  TestResources::get().set(801, "One Two Three rest of %1");
  std::string inserts = list({"it"});
  ERRORDATA record{801, inserts.data(), nullptr};
  ::testing::internal::CaptureStderr();
  // The box text leaves out the first three words after the message number. The blanks on both
  // sides of them stay, hence two blanks after QVX0801W.
  EXPECT_EQ(PopUpErrorData(&t.build, &record), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "QuireWright Quarn: QVX0801W  rest of it\n");
}

TEST_F(MessageTest, LogErrorDataAppendsToTheNotebook) {
  // The second record comes in with its link set to the first. Appending must reset that link to
  // null, or the chain would run in a circle from first to second and back.
  ERRORDATA first{1, nullptr, nullptr}, second{2, nullptr, &first};
  // A null record is accepted and adds nothing, so the notebook isn't flagged as changed.
  EXPECT_EQ(LogErrorData(&t.notebook, nullptr), 0);
  EXPECT_EQ(t.notebook.fChanged, 0);
  LogErrorData(&t.notebook, &first);
  LogErrorData(&t.notebook, &second);
  // The notebook links the caller's own records and makes no copies, so a record has to live as
  // long as the chain is used. pFirstError stays at the head while pCurError moves to the newest.
  EXPECT_EQ(t.messages.pFirstError, &first);
  EXPECT_EQ(first.pNextError, &second);
  EXPECT_EQ(second.pNextError, nullptr);
  EXPECT_EQ(t.messages.pCurError, &second);
  EXPECT_EQ(t.notebook.fChanged, 1);
}

}  // namespace
