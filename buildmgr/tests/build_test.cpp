// The build driver: statuses, end status, the converter's parameter block,
// the checks that stop a build, cancel and debug mode, and loading rules.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "buildfixture.h"
#include "qvx/buildmgr.h"
#include "qvx/buildcmn/messages.h"
#include "qvx/msgnumbers.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/rulesio.h"

namespace qvx::test {
namespace {

using Statuses = std::vector<Status>;

// An empty subclass gives these tests their own suite name. The fixture supplies the build record,
// the recorder rec and the fake module's state. Each test gets a new fixture object, so a switch
// set in build or adv by one test is not left in the next one's record.
class Build : public BuildFixture {};

TEST_F(Build, CleanRunReportsItsStatusesAndHandsTheConverterItsBlock) {
  build.fQuickBuild = 1;
  build.usDocType = 200;
  adv.fInclGraphics = 1;
  adv.fContIfMissing = 0;
  run();

  // Each pair is a status number and its percentage or code. The whole list is compared, so an
  // extra, missing or reordered status fails the test too.
  EXPECT_EQ(rec.statuses, (Statuses{{1099, 0}, {1009, 1}, {1002, 37}, {1101, 100}}));
  EXPECT_TRUE(rec.messages.empty());
  // This has to be an ASSERT: the next line takes a reference to element 0, which an empty list
  // does not have.
  ASSERT_EQ(fake.converterCalls.size(), 1u);
  const fake::ConverterCall& c = fake.converterCalls[0];
  EXPECT_EQ(c.build, &build);
  EXPECT_EQ(c.inFile, work + "/BW000000.bif");
  // The fake looks for the file during the call, because by the time run() returns the build has
  // removed it.
  EXPECT_TRUE(c.bifExisted);
  EXPECT_EQ(c.bookFile, bookPath);
  EXPECT_EQ(c.quick, 1);
  EXPECT_EQ(c.tagType, 1);
  EXPECT_EQ(c.tagStart, "<");
  EXPECT_EQ(c.tagEnd, ">");
  EXPECT_EQ(c.bookLevel, 12);
  EXPECT_EQ(c.debug, 0);
  // The address is compared, not the value: the converter must look at the build's own flag, or a
  // cancel set while it works would not reach it.
  EXPECT_EQ(c.abortFlag, &build.fAbortFlag);
  EXPECT_EQ(c.workDir, work + "/");
  EXPECT_EQ(c.installDir, install + "/");
  EXPECT_EQ(c.instanceID, "BW000000");
  EXPECT_EQ(c.incGraphics, 1);
  EXPECT_EQ(c.continueMG, 0);
  EXPECT_EQ(c.docType, 200);
  EXPECT_EQ(c.handle, 0u);

  // Afterwards: no work file left, the rules freed, the callback idle.
  EXPECT_TRUE(workFiles().empty());
  EXPECT_EQ(build.pRulesData, nullptr);
  // With no build running the answer is 0, whatever percentage is passed, so a late poll is not
  // told to cancel.
  EXPECT_EQ(QVX_Query_Status(50), 0);
}

// One row of the table below: how to spoil a sound build, and the message, end status and
// converter call to expect.
struct FailingCheck {
  const char* name;
  // The fixture, record and fake state come in as arguments because the rows are built before any
  // fixture exists, so a lambda could not capture them.
  std::function<void(BuildFixture&, BUILDINFO&, fake::FakeState&)> setUp;
  int message;  // 0: the driver writes none
  Status end;
  bool converterRuns;
};
// Cases show by name in test listings, not as raw bytes.
void PrintTo(const FailingCheck& c, std::ostream* os) { *os << c.name; }

class FailingChecks : public BuildFixture,
                      public ::testing::WithParamInterface<FailingCheck> {};

// Every failing check writes its message and ends with one end status; a
// book already at the book path comes through byte for byte.
TEST_P(FailingChecks, EndWithTheirStatusAndLeaveTheOldBookAlone) {
  const FailingCheck& check = GetParam();
  const std::string oldBook = "an earlier build's book\x01\x02";
  // The old book must be in place before the row's setUp and the run, since the last checks read
  // it back from the same path.
  scratch.write("books/guide.boo", oldBook);
  check.setUp(*this, build, fake);
  run();

  EXPECT_EQ(rec.end(), check.end);
  EXPECT_EQ(rec.statuses.front(), (Status{1099, 0}));
  if (check.message != 0)
    EXPECT_NE(rec.find(check.message), nullptr) << "no message " << check.message;
  else
    EXPECT_TRUE(rec.messages.empty());  // the converter reports its own
  // The call count separates a build stopped by the driver's own checks from one in which the
  // converter ran and reported failure.
  EXPECT_EQ(fake.converterCalls.size(), check.converterRuns ? 1u : 0u);
  EXPECT_EQ(read(bookPath), oldBook);
  EXPECT_TRUE(workFiles().empty());
}

// The second number of an end status is not always the message number: the first four rows end
// with 1, and the BIF step's message -552 ends with 1020. A converter's code loses its sign, so
// 5090 gives 5090 and -5108 gives 5108, while -5088 counts as a cancel and ends with 1103 and 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FailingChecks,
    ::testing::Values(
        FailingCheck{"WorkFolderNotWritable",
                     [](BuildFixture&, BUILDINFO& b, fake::FakeState&) {
                       // szWorkDir already ends in a slash, so the appended text names a subfolder
                       // that does not exist.
                       auto& d = *b.pQ7Settings->pQ7TmpSet;
                       std::strcat(d.szWorkDir, "missing/");
                     },
                     -1200, {1105, 1}, false},
        FailingCheck{"BookPathNotWritable",
                     [](BuildFixture&, BUILDINFO& b, fake::FakeState&) {
                       // Turns a path ending in guide.boo into guide.boo.d/guide.boo, whose folder
                       // does not exist. The fixture's bookPath keeps the old value, so the old
                       // book can still be checked.
                       std::strcat(b.pBBOInfo->pBBOGenInfo->szBookFName, ".d/guide.boo");
                     },
                     -516, {1105, 1}, false},
        FailingCheck{"UnknownLanguage",
                     [](BuildFixture&, BUILDINFO& b, fake::FakeState&) {
                       // An unknown name gives -512. The next row keeps a known name and removes
                       // only its file, which gives -5096.
                       std::strcpy(b.pBBOInfo->pBBOAdvInfo->szDictionary, "XYZ");
                     },
                     -512, {1105, 1}, false},
        FailingCheck{"MissingDictionary",
                     [](BuildFixture&, BUILDINFO& b, fake::FakeState&) {
                       std::filesystem::remove(std::string(b.pQ7Settings->pQ7TmpSet->szInstallDir) +
                                               "US.DIC");
                     },
                     -5096, {1105, 1}, false},
        FailingCheck{"BifStepFails",
                     [](BuildFixture&, BUILDINFO&, fake::FakeState& s) { s.sniffAnswer = 0; },
                     -552, {1105, 1020}, false},
        FailingCheck{"NoConverter",
                     [](BuildFixture& f, BUILDINFO&, fake::FakeState&) {
                       // Without the file the module cannot be loaded, which gives 506. The next
                       // row puts a different module under the same name: it loads but lacks the
                       // converter's entry, which gives 546.
                       f.unlink("libbookconv.so");
                     },
                     -506, {1105, 506}, false},
        FailingCheck{"ConverterWithoutEntry",
                     [](BuildFixture& f, BUILDINFO&, fake::FakeState&) {
                       f.link("libbookconv.so", std::string(QVX_BIN_DIR) + "/probedoc.so");
                     },
                     -546, {1105, 546}, false},
        FailingCheck{"ConverterCancelled",
                     [](BuildFixture&, BUILDINFO&, fake::FakeState& s) { s.converterCode = -5088; },
                     0, {1103, 0}, true},
        FailingCheck{"ConverterFails",
                     [](BuildFixture&, BUILDINFO&, fake::FakeState& s) { s.converterCode = 5090; },
                     0, {1105, 5090}, true},
        FailingCheck{"ConverterFailsNegative",
                     [](BuildFixture&, BUILDINFO&, fake::FakeState& s) { s.converterCode = -5108; },
                     0, {1105, 5108}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The read filter writes message 7003 and marks it, yet the build still ends with 1101. The same
// kind of mark made during the conversion gives 1203, as the next test shows.
TEST_F(Build, MessagesOfTheFilterStepDoNotCountAgainstTheBook) {
  fake.from.message = 7003;  // marks the build as any shown message does
  run();
  EXPECT_EQ(rec.end(), (Status{1101, 100}));
  EXPECT_EQ(rec.messageNumbers(), std::vector<int>{7003});
}

// The converter's return code is left alone here, so the marked message alone turns 1101 into
// 1203. The percentage stays 100 because the conversion did finish.
TEST_F(Build, AMessageDuringTheConversionEndsWith1203) {
  fake.converterMessage = 5104;
  run();
  EXPECT_EQ(rec.end(), (Status{1203, 100}));
}

TEST_F(Build, ACancelWhileTheReadFilterPollsEndsCancelledWithoutWorkFiles) {
  fake.from.polls = 4;
  // onPoll runs just before the filter asks the callback. Polls 0 and 1 are answered with 0; at
  // poll 2 the flag is already set, so that same poll gets -1 and the filter stops.
  fake.from.onPoll = [this](int poll) {
    if (poll == 2) qvx::storeWord(build.fAbortFlag, 1);
  };
  run();

  ASSERT_EQ(fake.fromCalls.size(), 1u);
  EXPECT_TRUE(fake.fromCalls[0].cancelSeen);
  // Polls 0, 1 and 2 were made; the fourth of the four allowed never happens.
  EXPECT_EQ(fake.fromCalls[0].polls, 3);
  EXPECT_TRUE(fake.toCalls.empty());  // the write filter is not called
  EXPECT_EQ(rec.statuses, (Statuses{{1099, 0}, {1009, 1}, {1103, 0}}));
  EXPECT_TRUE(workFiles().empty());  // neither the BIF nor the intermediate stream
  EXPECT_EQ(build.fAbortFlag, 0);    // cleared for the next build
}

// The callback is asked before, during and after a build. Only inside the run can it see the abort
// flag, so the middle answers are collected from the write filter's poll.
TEST_F(Build, TheStatusCallbackAnswersForTheRunningBuildOnly) {
  EXPECT_EQ(QVX_Query_Status(0), 0);  // no build runs
  std::vector<int> answers;
  fake.to.polls = 1;
  fake.to.onPoll = [&](int) {
    answers.push_back(QVX_Query_Status(0));
    qvx::storeWord(build.fAbortFlag, 1);
    // Once the flag is set the answer is -1 for 77 and for -5 alike: the percentage passed in does
    // not affect a cancel.
    answers.push_back(QVX_Query_Status(77));
    answers.push_back(QVX_Query_Status(-5));
  };
  run();
  EXPECT_EQ(answers, (std::vector<int>{0, -1, -1}));
  // The flag was set during the run, so a 0 here shows that the cancel did not outlast its build.
  EXPECT_EQ(QVX_Query_Status(0), 0);
}

TEST_F(Build, DebugModeNamesTheWorkFilesAndKeepsThem) {
  adv.fSaveBIF = 1;
  run();
  // find returns null when the message was not written, so this must stop the test before the next
  // line dereferences the result.
  ASSERT_NE(rec.find(1036), nullptr);
  EXPECT_EQ(rec.find(1036)->inserts, std::vector<std::string>{"BW000000"});
  EXPECT_EQ(workFiles(), (std::vector<std::string>{"BW000000.bif", "BW000000.icf"}));
  ASSERT_EQ(fake.converterCalls.size(), 1u);
  EXPECT_EQ(fake.converterCalls[0].debug, 1);
  EXPECT_EQ(rec.end(), (Status{1101, 100}));  // the trace does not count
}

TEST_F(Build, StartBuildBookTakesTheDebugSwitchFromTheBuildRecord) {
  build.fDebugFlag = 1;
  build.hfErrorMessageHandle = 42;
  char cwd[4096];
  // StartBuildBook leaves the process in the install folder. The current folder is saved here and
  // restored below, so that later tests do not run from there.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(StartBuildBook(&build), 0);
  char inside[4096];
  ASSERT_NE(getcwd(inside, sizeof inside), nullptr);
  // getcwd returns the folder without a trailing slash, while szInstallDir ends in one.
  EXPECT_EQ(std::string(inside) + "/", std::string(dirs.szInstallDir));
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(adv.fSaveBIF, 1);
  EXPECT_EQ(build.hfErrorMessageHandle, 0u);
  // The BIF and the intermediate stream were both kept, so the copied switch took effect within
  // this same call.
  EXPECT_EQ(workFiles().size(), 2u);
}

TEST_F(Build, WithoutAFreeInstanceNameTheBuildFails) {
  // Takes every name from BW000000 to BW065535. The files carry no extension, so the bare name
  // alone must count as taken.
  for (unsigned n = 0; n < 65536; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/BW%06u", n);
    int fd = ::open((work + name).c_str(), O_CREAT | O_WRONLY, 0600);
    // Each descriptor is closed at once, since holding all 65536 open could run into the process
    // limit.
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  run();
  ASSERT_NE(rec.find(-1200), nullptr);
  EXPECT_EQ(rec.find(-1200)->inserts, std::vector<std::string>{work});
  EXPECT_EQ(rec.end(), (Status{1105, 1}));
  // The build gave up before any document was examined.
  EXPECT_TRUE(fake.sniffed.empty());
}

// A record without its parts is a failure with an end status, not a crash.
TEST(IncompleteBuildRecord, EndsWith1105) {
  // Each cut removes one pointer from an otherwise complete record, so every level the driver
  // follows is tested alone.
  const std::function<void(BUILDINFO&, BBOINFO&, SETINFO&)> cuts[] = {
      [](BUILDINFO& b, BBOINFO&, SETINFO&) { b.pBBOInfo = nullptr; },
      [](BUILDINFO&, BBOINFO& n, SETINFO&) { n.pBBOGenInfo = nullptr; },
      [](BUILDINFO&, BBOINFO& n, SETINFO&) { n.pBBOConInfo = nullptr; },
      [](BUILDINFO&, BBOINFO& n, SETINFO&) { n.pBBOAdvInfo = nullptr; },
      [](BUILDINFO&, BBOINFO& n, SETINFO&) { n.pBBOMsgInfo = nullptr; },
      [](BUILDINFO& b, BBOINFO&, SETINFO&) { b.pQ7Settings = nullptr; },
      [](BUILDINFO&, BBOINFO&, SETINFO& s) { s.pQ7TmpSet = nullptr; },
  };
  for (const auto& cut : cuts) {
    // The recorder and the records are made anew in each round, so neither a cut nor a message
    // carries over into the next.
    Recorder rec;
    BBOGENINFO gen{};
    BBOCONINFO con{};
    BBOADVINFO adv{};
    BBOMSGINFO msgs{};
    BBOINFO notebook{&gen, &con, &adv, &msgs, nullptr, 0};
    DEFAULTINFO dirs{};
    SETINFO settings{&dirs, nullptr, 0};
    BUILDINFO build{};
    build.pBBOInfo = &notebook;
    build.pQ7Settings = &settings;
    cut(build, notebook, settings);
    // Both entries return 0 even for a failed build. The failure shows only in the status and the
    // message, and each appears twice because two calls were made.
    EXPECT_EQ(BuildTheBook(&build), 0);
    EXPECT_EQ(StartBuildBook(&build), 0);
    EXPECT_EQ(rec.statuses, (std::vector<Status>{{1105, 1206}, {1105, 1206}}));
    EXPECT_EQ(rec.messageNumbers(), (std::vector<int>{-1206, -1206}));
  }
  Recorder rec;
  EXPECT_EQ(BuildTheBook(nullptr), 0);
  EXPECT_EQ(rec.end(), (Status{1105, 1206}));
  // Unlike the build entries, GetRules reports failure in its return value.
  EXPECT_EQ(GetRules(nullptr), 1);
}

// The build manager writes its numbers by the catalogue's names: each of
// them has its text through the route the build reads texts by.
TEST(MessageTexts, EveryNumberOfTheCatalogueLoads) {
  void* resources = nullptr;
  ASSERT_EQ(QvxQueryModuleHandle("QVXRES", &resources), 0u);
  for (int n : qvx::msgno::kAllNumbers) {
    char text[QVX_MSG_TEXT_SIZE];
    // The result must be above 0, so an empty text fails as well as a missing one, and the number
    // is printed to identify it.
    EXPECT_GT(QvxLoadString(nullptr, resources, static_cast<unsigned>(n), sizeof text, text), 0)
        << n;
  }
}

// ---- GetRules ------------------------------------------------------------------------
class Rules : public BuildFixture {
 protected:
  // A rules file of the current level written by the rules library.
  std::string writeRules(const std::string& name) {
    std::string path = scratch.str() + "/" + name;
    RULESDATA* rules = sampleRules();
    // EXPECT is needed here: an ASSERT returns without a value, which a function returning a
    // string does not allow.
    EXPECT_EQ(WriteRulesFileData(path.c_str(), rules, 0), 0);
    // Writing does not take over the rules, so the caller still has to free them.
    FreeRULESDATA(rules);
    return path;
  }
  void useRules(const std::string& path) {
    copyField(gen.szRulesFName, sizeof gen.szRulesFName, path);
  }
};

TEST_F(Rules, LoadsTheNotebooksRulesFileInPlaceOfEarlierRules) {
  useRules(writeRules("guide.rul"));
  RULESDATA* earlier = build.pRulesData;  // freed by GetRules (the sanitizer run sees a leak)
  // Without earlier rules the test would not show a replacement. The pointer is not used after
  // GetRules, which has freed what it points to.
  ASSERT_NE(earlier, nullptr);
  ASSERT_EQ(GetRules(&build), 0);
  ASSERT_NE(build.pRulesData, nullptr);
  ASSERT_NE(build.pRulesData->pTopicData[0], nullptr);
  EXPECT_STREQ(build.pRulesData->pTopicData[0]->pInspecData->szStyleName, "Heading 1");
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(Rules, FailuresWriteTheReadersMessageAndLeaveNoRules) {
  const std::string good = writeRules("good.rul");
  const std::string content = read(good);
  std::string oldLevel = content;
  // The level is in the two characters at offset 4. Only these change, so the file fails for its
  // level and not for damage.
  oldLevel.replace(4, 2, "11");
  // The first half keeps the opening bytes, so the file passes as a rules file of the right level
  // and fails only further on.
  std::string damaged = content.substr(0, content.size() / 2);
  const struct {
    const char* file;
    std::string bytes;  // empty: the file is not there
    int message;
    const char* why;  // the second insert, when there is one
  } cases[] = {
      {"text.rul", "this is no rules file at all", -4002, nullptr},
      {"old.rul", oldLevel, -4008, nullptr},
      {"short.rul", damaged, -4004, nullptr},
      // A file that is not there is not called damaged: it cannot be opened.
      {"missing.rul", "", -536, "No such file or directory"},
  };
  for (const auto& c : cases) {
    // Cleared in each round, because exactly one message is expected per case.
    rec.messages.clear();
    std::string path = scratch.str() + "/" + c.file;
    if (!c.bytes.empty()) scratch.write(c.file, c.bytes);
    useRules(path);
    EXPECT_EQ(GetRules(&build), 1) << c.file;
    // The first round starts with the fixture's rules in place, so it also shows that a failed
    // load does not keep the old ones.
    EXPECT_EQ(build.pRulesData, nullptr) << c.file;
    ASSERT_EQ(rec.messages.size(), 1u) << c.file;
    EXPECT_EQ(rec.messages[0].number, c.message) << c.file;
    // The path is the first insert in every case; only the file that cannot be opened adds the
    // system's reason as a second.
    std::vector<std::string> inserts{path};
    if (c.why != nullptr) inserts.push_back(c.why);
    EXPECT_EQ(rec.messages[0].inserts, inserts) << c.file;
  }
}

// A notebook that names no rules file gets that said, not "damaged" with an
// empty name.
TEST_F(Rules, AMissingNameIsNotADamagedFile) {
  useRules("");
  EXPECT_EQ(GetRules(&build), 1);
  EXPECT_EQ(build.pRulesData, nullptr);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].number, -1212);
  // The insert is the kind of file, since there is no path to show.
  EXPECT_EQ(rec.messages[0].inserts, std::vector<std::string>{"rules file"});
}

}  // namespace
}  // namespace qvx::test
