// Bif2Boo: the prescan of the input, the order of the stages, the ends of
// a conversion (cancel, terminate, failures, memory) and its clean-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "convtest.h"
#include "entry/driver.h"
#include "pass0/pass0.h"
#include "qvx/os.h"
#include "qvx/qvxmem.h"
#include "qvx/buildcmn/status.h"
#include "qvx/buildcmn/workfiles.h"
#include "workfiles/recordline.h"
#include "workfiles/workfile.h"

// Memory exhaustion is tested with a request no allocator can meet; under
// AddressSanitizer that must come back as a null pointer too.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}

using namespace qvx::conv;
using convtest::Job;

namespace {

// What the test stages saw.
std::vector<std::string> pass1Lines;
std::vector<std::string> pass2Lines;
std::vector<std::string> topicRecords;
int16_t codePageAtPass0 = 0;

class Conversion : public testing::Test {
 protected:
  void SetUp() override {
    pass1Lines.clear();
    pass2Lines.clear();
    topicRecords.clear();
    codePageAtPass0 = 0;
  }
  std::string bif(const std::string& bytes, const std::string& name = "input.bif") {
    source.write(name, bytes);
    return source.file(name);
  }
  // Error and information messages from `from` on, without status numbers.
  std::vector<int> messageNumbers(size_t from = 0) const {
    std::vector<int> out;
    for (int n : log.numbers(from))
      if (n < 1000 || n > 1300) out.push_back(n);
    return out;
  }

  // The stages of the conversions a test runs: none doing anything until
  // the test sets one.
  ConverterStages stages = convtest::noOpStages();
  convtest::MessageLog log;
  convtest::TempFolder source;
  convtest::TempFolder work;
};

// Pass 0 of the tests: copies the input into ".fif" line by line.
void copyPass0(ConverterState& s) {
  codePageAtPass0 = s.g.sCodePage;
  char line[kLineBufferSize];
  while (GetLine(s, line, kLineLimit, s.io.fhInFile) != -1)
    PutLine(s, line, static_cast<int>(std::strlen(line)), s.io.fhOutFile);
}

void recordPass1(ConverterState&, char* line) { pass1Lines.emplace_back(line); }
void recordPass2(ConverterState&, char* line) { pass2Lines.emplace_back(line); }

struct FirstInput {
  const char* what;
  std::string bytes;
  int16_t tagType;
  int16_t code;
  std::vector<int> messages;
  const char* insert;  // text of the first message, when it has one
};

TEST_F(Conversion, FirstInputCases) {
  const std::string doctype = "<!DOCTYPE Quirepk Public \"x\"><Quirepk>\r\n";
  const FirstInput cases[] = {
      {"head as the build manager writes it", convtest::bifHead(), 1, 0, {}, nullptr},
      {"head of a code page 437 book", convtest::bifHead("437"), 1, 0, {}, nullptr},
      {"VERSION in capitals, quoted value", doctype + "<VERSION CODEPAGE='850'>\r\n", 1, 0, {}, nullptr},
      {"first line starts with an unknown tag", "<Zebra>\r\n" + convtest::bifHead(), 1, 5006, {-5006}, ""},
      {"plain text", "Hello, world\r\n", 1, 5016, {-5016}, ""},
      {"empty input", "", 1, 5016, {-5016}, ""},
      {"code page 1252", convtest::bifHead("1252"), 1, 5012, {-5012}, "1252"},
      {"no VERSION tag", doctype + "<front>\r\n<toc>Contents\r\n", 1, 5014, {-5014}, ""},
      {"VERSION without CODEPAGE", doctype + "<version level='1.2'>\r\n", 1, 5014, {-5014}, ""},
      {"head line of 1025 characters", doctype + std::string(1025, 'x') + "\r\n", 1, 5108,
       {-5108, -5138}, ""},
      {"tag type 7", convtest::bifHead(), 7, 5020, {-5020}, "7"},
      {"tag type 0 head", ":VERSION CODEPAGE=850.\r\n:P.text\r\n", 0, 0, {}, nullptr},
      {"tag type 0 head without its line end", ":VERSION CODEPAGE=437.", 0, 0, {}, nullptr},
      {"tag type 0, first byte z", "zebra\r\n", 0, 5006, {-5006}, ""},
      {"tag type 0, empty input", "", 0, 5016, {-5016}, ""},
      {"tag type 0, code page 1252", ":VERSION CODEPAGE=1252.\r\n", 0, 5012, {-5012}, "1252"},
      {"tag type 0, no code page", ":VERSION LEVEL=1.2.\r\n", 0, 5014, {-5014}, ""},
  };
  for (const FirstInput& c : cases) {
    SCOPED_TRACE(c.what);
    size_t from = log.size();
    Job job(bif(c.bytes), work.path());
    job.info.sTagType = c.tagType;
    EXPECT_EQ(job.run(stages), c.code);
    EXPECT_EQ(messageNumbers(from), c.messages);
    if (c.insert != nullptr && !c.messages.empty()) {
      EXPECT_EQ(log.find(c.messages[0], from)->text, c.insert);
      EXPECT_EQ(log.find(c.messages[0], from)->component, "Q7B");
    }
    EXPECT_EQ(work.names(), std::vector<std::string>{}) << "work files left";
  }
}

TEST_F(Conversion, ReportsItsStatusesInOrder) {
  Job job(bif(convtest::bifHead()), work.path());
  EXPECT_EQ(job.run(stages), 0);
  EXPECT_EQ(log.numbers(), (std::vector<int>{kQvxStatusPass0, kQvxStatusPass1}));
}

// The prescan reads the head up to VERSION; pass 1 must still meet every
// line once, the ones before VERSION included.
TEST_F(Conversion, PrescanLeavesEveryLineToThePasses) {
  stages.pass0 = copyPass0;
  stages.pass1Line = recordPass1;
  std::string text = "<!DOCTYPE Quirepk Public \"x\"><Quirepk>\r\n"
                     "<p>text before the version\r\n"
                     "<h1>A heading\r\n"
                     "<version level='1.2' codepage=850>\r\n"
                     "<p>body\r\n";
  Job job(bif(text), work.path());
  EXPECT_EQ(job.run(stages), 0);
  EXPECT_EQ(codePageAtPass0, 850);
  EXPECT_EQ(pass1Lines, (std::vector<std::string>{
                            "<!DOCTYPE Quirepk Public \"x\"><Quirepk>", "<p>text before the version",
                            "<h1>A heading", "<version level='1.2' codepage=850>", "<p>body"}));
}

TEST_F(Conversion, MissingStageEndsTheConversionWithItsName) {
  stages.pass1Line = nullptr;
  Job job(bif(convtest::bifHead()), work.path());
  EXPECT_EQ(job.run(stages), 5090);
  EXPECT_EQ(log.numbers(), (std::vector<int>{kQvxStatusPass0, kQvxStatusPass1, -5090}));
  EXPECT_EQ(log.find(-5090)->text, "pass 1");
  EXPECT_EQ(work.names(), std::vector<std::string>{});
}

TEST_F(Conversion, Pass1TakesLinesOf1024CharactersAndRefusesLonger) {
  stages.pass0 = [](ConverterState& s) {
    std::string line(s.info->usDocType == 1 ? 1025 : 1024, 'y');
    PutLine(s, line.c_str(), static_cast<int>(line.size()), s.io.fhOutFile);
  };
  stages.pass1Line = recordPass1;
  for (uint16_t longer : {0, 1}) {
    size_t from = log.size();
    pass1Lines.clear();
    Job job(bif(convtest::bifHead()), work.path());
    job.info.usDocType = longer;  // the test's pass 0 reads it
    if (longer) {
      EXPECT_EQ(job.run(stages), 5108);
      EXPECT_TRUE(pass1Lines.empty());
      ASSERT_NE(log.find(-5138, from), nullptr);
      EXPECT_EQ(log.find(-5138, from)->text.size(), 1025u);
      EXPECT_EQ(log.count(-5108, from), 1);
    } else {
      EXPECT_EQ(job.run(stages), 0);
      ASSERT_EQ(pass1Lines.size(), 1u);
      EXPECT_EQ(pass1Lines[0].size(), 1024u);
    }
  }
}

// Pass 2 reads with the interchange limit and no length check.
TEST_F(Conversion, Pass2GetsALongRecordInPieces) {
  stages.pass1Line = [](ConverterState& s, char*) {
    if (!pass1Lines.empty()) return;
    pass1Lines.emplace_back("once");
    std::string record(300, 'z');
    PutLine(s, record.c_str(), 300, s.io.fhOutFile);
  };
  stages.pass0 = copyPass0;
  stages.pass2 = {recordPass2};
  Job job(bif(convtest::bifHead()), work.path());
  EXPECT_EQ(job.run(stages), 0);
  EXPECT_EQ(pass2Lines, (std::vector<std::string>{std::string(256, 'z'), std::string(44, 'z')}));
}

// A topic as pass 1 makes one: from the conversion's run pool, which the
// clean-up releases.
TopicNode* newTopic(ConverterState& s, int16_t type, int16_t level) {
  auto* topic = s.pool.make<TopicNode>();
  topic->sTopicType = type;
  topic->sTopicLevel = level;
  return topic;
}

TEST_F(Conversion, QuickBuildHandsEachTopicItsHeadingRecord) {
  stages.pass0 = copyPass0;
  stages.pass1Line = [](ConverterState& s, char*) {
    if (s.g.pTopicAnchor != nullptr) return;
    const std::pair<int16_t, int16_t> kinds[] = {{0, 2}, {1, 1}, {9, 1}, {10, 1}, {11, 0}, {42, 0}};
    TopicNode** link = &s.g.pTopicAnchor;
    for (auto [type, level] : kinds) {
      *link = newTopic(s, type, level);
      s.g.pCurrentTopic = *link;
      link = &(*link)->pNextTopic;
    }
    s.g.usLinesInTopic = 7;
  };
  stages.pass2 = {recordPass2};
  stages.buildTopic = [](ConverterState& s, char* record, TopicNode* topic) {
    topicRecords.emplace_back(record);
    if (topic->pNextTopic == nullptr) {
      EXPECT_EQ(topic->sNumLines, 7);  // the lines of the last topic, stored after pass 1
      EXPECT_EQ(s.g.usLinesInTopic, 0);
    }
  };
  Job job(bif(convtest::bifHead()), work.path());
  job.info.bQuickBuild = 1;
  EXPECT_EQ(job.run(stages), 0);
  EXPECT_EQ(topicRecords, (std::vector<std::string>{"chdlevel :H2", "chdlevel :ABSTRACT",
                                                     "chdlevel :FRONT", "chdlevel :TITLE",
                                                     "chdlevel :INDEX", "chdlevel "}));
  EXPECT_TRUE(pass2Lines.empty());
}

TEST_F(Conversion, CancelBeforePass0RemovesOnlyThisConversionsFiles) {
  work.write("BW000001.bif", convtest::bifHead());  // the input, the caller's
  work.write("BW000001.icf", "intermediate stream");
  work.write("BW000001.fpi", "");
  work.write("BW000001.ft7", "left by an earlier try");
  work.write("BW000001x.txt", "another name");
  work.write("BW000002.fif", "another conversion");
  work.write("notes.txt", "the user's");
  Job job(work.file("BW000001.bif"), work.path());
  job.build.fAbortFlag = 1;
  EXPECT_EQ(job.run(stages), 5088);
  EXPECT_EQ(messageNumbers(), std::vector<int>{});
  EXPECT_EQ(work.names(), (std::vector<std::string>{"BW000001.bif", "BW000001x.txt",
                                                     "BW000002.fif", "notes.txt"}));
}

// Pass stages that leave a record in each work file.
void installWritingStages(ConverterStages& stages) {
  stages.pass0 = copyPass0;
  stages.pass1Line = [](ConverterState& s, char* line) {
    PutLine(s, line, static_cast<int>(std::strlen(line)), s.io.fhOutFile);
  };
  stages.pass2 = {stages.pass1Line};
}

TEST_F(Conversion, DebugModeKeepsEveryWorkFile) {
  installWritingStages(stages);
  for (BOOL32 debug : {1, 0}) {
    convtest::TempFolder folder;
    Job job(bif(convtest::bifHead()), folder.path());
    job.info.bDebugFlag = debug;
    EXPECT_EQ(job.run(stages), 0);
    if (debug) {
      EXPECT_EQ(folder.names(), (std::vector<std::string>{"BW000001.fif", "BW000001.fp1",
                                                           "BW000001.ft1", "BW000001.int",
                                                           "BW000001.pic"}));
      EXPECT_EQ(folder.read("BW000001.int"), convtest::bifHead());
    } else {
      EXPECT_EQ(folder.names(), std::vector<std::string>{});
    }
  }
}

// The pass work files found by path at a step, once per step.
std::vector<std::string> workFilesSeen;

void noteWorkFiles(const ConverterState& state, const std::string& step) {
  if (!workFilesSeen.empty() && workFilesSeen.back().starts_with(step)) return;
  std::string seen = step + ":";
  for (const char* ext : {qvx::ext::kFif, qvx::ext::kFp1, qvx::ext::kInt}) {
    struct stat info {};
    if (qvx::os::fileStatus(buildFileName(*state.info, ext).c_str(), &info) == 0) seen += std::string(" ") + ext;
  }
  workFilesSeen.push_back(seen);
}

// A pass's input goes as soon as no later step reads it, so that a file
// held in memory gives its memory back before the next pass; debug mode
// keeps every one.
TEST_F(Conversion, APassInputGoesOnceSpentUnlessDebugModeKeepsIt) {
  installWritingStages(stages);
  stages.pass2.line = [](ConverterState& s, char* line) {
    noteWorkFiles(s, "pass 2");
    PutLine(s, line, static_cast<int>(std::strlen(line)), s.io.fhOutFile);
  };
  stages.buildBook = [](ConverterState& s) { noteWorkFiles(s, "assembly"); };
  for (BOOL32 debug : {0, 1}) {
    workFilesSeen.clear();
    convtest::TempFolder folder;
    Job job(bif(convtest::bifHead()), folder.path());
    job.info.bDebugFlag = debug;
    EXPECT_EQ(job.run(stages), 0);
    if (debug)
      EXPECT_EQ(workFilesSeen, (std::vector<std::string>{"pass 2: .fif .fp1 .int", "assembly: .fif .fp1 .int"}));
    else
      EXPECT_EQ(workFilesSeen, (std::vector<std::string>{"pass 2: .fp1 .int", "assembly: .int"}));
  }
}

TEST_F(Conversion, NoInstanceNameNamesTheWorkFilesQvxbibo) {
  Job job(bif(convtest::bifHead()), work.path(), nullptr);
  job.info.bDebugFlag = 1;
  EXPECT_EQ(job.run(stages), 0);
  EXPECT_TRUE(work.exists("~qvxbibo.fif"));
  EXPECT_TRUE(work.exists("~qvxbibo.int"));
  EXPECT_TRUE(work.exists("~qvxbibo.pic"));
}

TEST_F(Conversion, DebugModeTracesTheParametersWithoutMarkingTheBuild) {
  BBOMSGINFO messages{};
  BBOINFO notebook{};
  notebook.pBBOMsgInfo = &messages;
  Job job(bif(convtest::bifHead()), work.path());
  job.build.pBBOInfo = &notebook;
  job.info.bDebugFlag = 1;
  job.info.TagStart[1] = '<';  // two characters, no end byte in the field
  EXPECT_EQ(job.run(stages), 0);
  // 5057: the interchange file, which book assembly would have closed.
  EXPECT_EQ(messageNumbers(), (std::vector<int>{5043, 5045, 5047, 5049, 5051, 5053, 5055, 5057}));
  EXPECT_EQ(log.find(5043)->text, job.bif);
  EXPECT_EQ(log.find(5057)->text, "1");
  EXPECT_EQ(log.find(5053)->text, "<<");
  EXPECT_EQ(log.find(5055)->text, ">");
  EXPECT_EQ(messages.sNumMsgs, 0);

  Job failing(bif(convtest::bifHead("1252")), work.path());
  failing.build.pBBOInfo = &notebook;
  EXPECT_EQ(failing.run(stages), 5012);
  EXPECT_EQ(messages.sNumMsgs, 1);  // an error marks the build
}

TEST_F(Conversion, TerminateWordUnwindsTheConversionWithMinus5002) {
  stages.pass0 = [](ConverterState& s) { qvx::storeWord(s.sink.build->fTerminateProcess, 1); };
  stages.pass1Line = recordPass1;
  Job job(bif(convtest::bifHead()), work.path());
  EXPECT_EQ(job.run(stages), -5002);
  EXPECT_EQ(job.build.fTerminateProcess, 0);
  EXPECT_EQ(job.build.fAbortFlag, 0);
  EXPECT_EQ(log.count(kQvxStatusPass1), 0);  // the status that met the word shows nothing
  EXPECT_TRUE(pass1Lines.empty());
  EXPECT_EQ(work.names(), std::vector<std::string>{});
  // With the conversion over, the hook is gone: the word is a cancel again.
  qvx::storeWord(job.build.fTerminateProcess, 1);
  SendStatus(&job.build, kQvxStatusStart, 0);
  EXPECT_EQ(job.build.fAbortFlag, 1);
}

TEST_F(Conversion, AbortFromAnotherThreadStopsAtTheNextCheck) {
  stages.pass0 = [](ConverterState&) {
    std::thread([] { ::Q7Abort(4242); }).join();
  };
  Job job(bif(convtest::bifHead()), work.path());
  EXPECT_EQ(job.run(stages), 4242);
  ::Q7Abort(17);  // no conversion runs: nothing happens
}

struct CloseFailure {
  const char* what;
  bool passesMissing;
  int16_t code;
};

// A work file whose close fails during the clean-up: a code, one message,
// no second close and no endless clean-up.
TEST_F(Conversion, FailedCloseDuringCleanUpEndsWithACode) {
  const CloseFailure cases[] = {
      {"after a run that went through", false, 5040},
      {"after a run that ended with 5090", true, -5040},
  };
  for (const CloseFailure& c : cases) {
    SCOPED_TRACE(c.what);
    size_t from = log.size();
    stages.pass0 = [](ConverterState& state) {
      FILE* full = Q7Fopen(state, "/dev/full", "w");
      std::fputs("bytes the device cannot take", full);
    };
    stages.pass1Line = c.passesMissing ? nullptr : recordPass1;
    Job job(bif(convtest::bifHead()), work.path());
    EXPECT_EQ(job.run(stages), c.code);
    EXPECT_EQ(log.count(-5040, from), 1);
    EXPECT_EQ(work.names(), std::vector<std::string>{});
  }
}

TEST_F(Conversion, SecondConversionWhileOneRunsIsRefused) {
  static Job* inner;
  Job second(bif(convtest::bifHead(), "second.bif"), work.path(), "BW000009");
  inner = &second;
  stages.pass0 = [](ConverterState&) { inner->run(); };
  Job first(bif(convtest::bifHead()), work.path());
  EXPECT_EQ(first.run(stages), 0);
  EXPECT_EQ(second.info.sBI2BOrc, 5030);
  EXPECT_EQ(log.count(-5030), 1);
  // Once the first has ended, a conversion runs again.
  EXPECT_EQ(second.run(stages), 0);
}

TEST_F(Conversion, MemoryExhaustionEndsTheConversionWith502) {
  stages.pass0 = [](ConverterState&) {
    BMS_Malloc(SIZE_MAX / 2, __FILE__, __LINE__);
    ADD_FAILURE() << "the memory service returned";
  };
  Job job(bif(convtest::bifHead()), work.path());
  EXPECT_EQ(job.run(stages), 502);
  EXPECT_EQ(log.count(502), 1);
  EXPECT_EQ(work.names(), std::vector<std::string>{});
}

TEST_F(Conversion, StandardInputIsCopiedToAWorkFileFirst) {
  std::string path = bif(convtest::bifHead());
  ASSERT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
  stages.pass0 = copyPass0;  // reads the input again after the prescan
  stages.pass1Line = recordPass1;
  Job job("", work.path());
  job.info.bDebugFlag = 1;
  EXPECT_EQ(job.run(stages), 0);
  std::freopen("/dev/null", "r", stdin);
  EXPECT_EQ(work.read("BW000001.ft0"), convtest::bifHead());
  EXPECT_EQ(pass1Lines.size(), 12u);
}

TEST_F(Conversion, OwnWorkFolderGoesWhenNothingElseIsLeftInIt) {
  for (bool foreign : {false, true}) {
    std::string folder = work.file(foreign ? "kept.bnt" : "emptied.bnt");
    std::filesystem::create_directory(folder);
    if (foreign) work.write("kept.bnt/keep.txt", "x");
    Job job(bif(convtest::bifHead()), folder);
    EXPECT_EQ(job.run(stages), 0);
    EXPECT_EQ(std::filesystem::exists(folder), foreign);
    if (foreign) {
      EXPECT_EQ(convtest::TempFolder::namesIn(folder), std::vector<std::string>{"keep.txt"});
    }
  }
}

TEST(PictureList, OnlyPicturesInsideTheWorkFolderAreRemoved) {
  convtest::TempFolder work, elsewhere;
  work.write("pic1.bmp", "1");
  std::filesystem::create_directory(work.file("sub"));
  work.write("sub/pic2.bmp", "2");
  elsewhere.write("victim.bmp", "3");
  std::string outsider = elsewhere.path().substr(elsewhere.path().rfind('/') + 1);
  work.write("BW000001.fpi",
             "1.BMP," + work.file("pic1.bmp") + ",0,1\r\n"
             "2.BMP," + work.file("sub/pic2.bmp") + ",0,1\r\n"
             "3.BMP," + work.path() + "/../" + outsider + "/victim.bmp,0,1\r\n"
             "4.BMP," + elsewhere.file("victim.bmp") + ",0,1\r\n"
             "5.NUL\r\n");
  DelPicInFPI(work.file("BW000001.fpi").c_str(), work.path().c_str());
  EXPECT_FALSE(work.exists("pic1.bmp"));
  EXPECT_FALSE(work.exists("sub/pic2.bmp"));
  EXPECT_TRUE(elsewhere.exists("victim.bmp"));
  DelPicInFPI(work.file("missing.fpi").c_str(), work.path().c_str());  // nothing happens
}

// A line longer than the list allows is not cut into pieces that name some
// other file: it is no entry at all.
TEST(PictureList, AnOverLongLineRemovesNoFileNamedByAPartOfIt) {
  convtest::TempFolder work;
  std::string head = "1.BMP,";
  std::string path = work.path() + "/" + std::string(300 - work.path().size(), 'p');
  std::string cut = path.substr(0, 256 - head.size());  // what a 256-byte read would take
  ASSERT_GT(cut.size(), work.path().size() + 1);
  std::string cutName = cut.substr(work.path().size() + 1);
  work.write(cutName, "innocent");
  work.write("BW000001.fpi", head + path + ",0,1\n");
  DelPicInFPI(work.file("BW000001.fpi").c_str(), work.path().c_str());
  EXPECT_TRUE(work.exists(cutName));
}

// Nothing of a conversion outlives it: a bordered empty paragraph is laid
// out at the width of its own conversion (74 columns before any block set
// one), not at the heading width an earlier conversion left behind.
TEST_F(Conversion, TwoConversionsInOneProcessGiveTheSameResultWhateverRanBefore) {
  stages.pass0 = pass0Stage;
  const std::string head = "<!DOCTYPE Quirepk Public \"x\"><Quirepk>\r\n"
                           "<version level='1.2' codepage=850>\r\n";
  const std::string heading = bif(head + "<h1>A heading that sets the wide layout\r\n</Quirepk>\r\n", "heading.bif");
  const std::string bordered = bif(head + "<p tborder='solid'>\r\n<p>x\r\n</Quirepk>\r\n", "bordered.bif");
  // Debug mode keeps the pass-0 file; the later stages do nothing.
  auto pass0File = [&](const std::string& input) {
    convtest::TempFolder folder;
    Job job(input, folder.path());
    job.info.bDebugFlag = 1;
    EXPECT_EQ(job.run(stages), 0);
    return folder.read("BW000001.fif");
  };
  const std::string alone = pass0File(bordered);
  pass0File(heading);
  const std::string afterHeading = pass0File(bordered);
  EXPECT_EQ(afterHeading, alone);
  // The top border runs across the paragraph's 74 columns.
  const size_t line = alone.find("<P> 0 0 1\r\n");
  ASSERT_NE(line, std::string::npos) << alone;
  const size_t from = line + 11;
  EXPECT_EQ(alone.find("\r\n", from) - from, size_t{kParagraphWidth}) << alone;
}

// The whole road to the interchange file: nothing a conversion leaves in
// the process (layout width, parser state, registries, index, vocabulary)
// reaches the next one.
TEST_F(Conversion, WholeInterchangeFileIsTheSameWhateverRanBefore) {
  stages = defaultConverterStages();
  stages.buildBook = [](ConverterState&) {};  // the book file is not this test's
  const std::string head = "<!DOCTYPE Quirepk Public \"x\"><Quirepk>\r\n"
                           "<version level='1.2' codepage=850>\r\n";
  const std::string other = bif(head + "<h1 id=w>Wide<i1>Zebra</i1>\r\n"
                                       "<table colcount=2 rowcount=1>\r\n<tblcol width=1440>\r\n"
                                       "<tblcol width=2880>\r\n<tblrow>\r\n<tblentry>cell\r\n</tblentry>\r\n"
                                       "<tblentry>two\r\n</tblentry>\r\n</tblrow>\r\n</table>\r\n"
                                       "<p tborder='solid'>see <hdref refid=w>\r\n</Quirepk>\r\n",
                                "other.bif");
  const std::string book = bif(head + "<h1>Book<i1>Apple</i1>\r\n<p tborder='solid'>\r\n<p>x\r\n</Quirepk>\r\n", "book.bif");
  auto interchange = [&](const std::string& input) {
    convtest::TempFolder folder;
    Job job(input, folder.path());
    job.info.bDebugFlag = 1;  // keeps the work files
    EXPECT_EQ(job.run(stages), 0);
    return folder.read("BW000001.int");
  };
  const std::string alone = interchange(book);
  ASSERT_FALSE(alone.empty());
  interchange(other);
  EXPECT_EQ(interchange(book), alone);
}

TEST(Environment, KeepBlanksIsTrueWhenTheValueBeginsWithTrue) {
  const std::pair<const char*, BOOL32> cases[] = {
      {"TRUE", 1}, {"  true", 1}, {"TrueColor", 1}, {"\tTRUE ", 1},
      {"tru", 0},  {"yes", 0},    {"", 0},          {nullptr, 0},
  };
  for (auto [value, expected] : cases) {
    if (value) ::setenv("QVX_TEST_KEEP", value, 1);
    else ::unsetenv("QVX_TEST_KEEP");
    EXPECT_EQ(GetEnvVariableValue("QVX_TEST_KEEP"), expected) << (value ? value : "(unset)");
  }
  ::unsetenv("QVX_TEST_KEEP");
}

}  // namespace
