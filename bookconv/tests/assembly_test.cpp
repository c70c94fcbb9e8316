// Book assembly with stand-ins for the picture converter and the book file
// builder: the blocks they get, their results as the converter's messages
// and codes, and the copy of the book, which never harms an older book.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assembly/assembly.h"
#include "convtest.h"
#include "qvx/os.h"

using namespace qvx::conv;
using convtest::Job;

namespace {

// What the stand-ins answer and what they saw.
struct Fakes {
  int16_t pictures = 0;
  int32_t builder = 0;
  bool cancelInPictures = false;
  int builderCalls = 0;
  bool workBookBeforePictures = false;
  bool picturesGotDefaults = false;
  std::string builderSource, builderBook, builderLex;
  const char* bookBytes = "NEW BOOK";
} fakes;

int16_t fakePictures(const bldginit* block) {
  fakes.workBookBeforePictures = std::filesystem::exists(block->pBOOKnam);
  fakes.picturesGotDefaults =
      block->pABORT != nullptr && block->szWorkDir != nullptr && block->szInstanceID != nullptr;
  if (fakes.cancelInPictures) *block->pABORT = 1;
  return fakes.pictures;
}

int32_t fakeBuilder(const bldxinit* block) {
  ++fakes.builderCalls;
  fakes.builderSource = block->pSRCname;
  fakes.builderBook = block->pBOOKnam;
  fakes.builderLex = block->pLEXfile;
  std::ofstream(block->pBOOKnam, std::ios::binary) << fakes.bookBytes;
  return fakes.builder;
}

// The builder's stand-in, which then arms the fault hook: the copy's calls
// are the next of their kind.
qvx::os::Call armedCall = qvx::os::Call::Write;
int32_t armingBuilder(const bldxinit* block) {
  int32_t result = fakeBuilder(block);
  qvx::os::clearFaults();
  qvx::os::failCall(armedCall, 1);
  return result;
}

void assemble(ConverterState& state) { buildBookWith(state, {fakePictures, fakeBuilder}); }

class Assembly : public testing::Test {
 protected:
  void SetUp() override {
    fakes = Fakes{};
    stages.buildBook = assemble;
    job.info.pszBookFile = nullptr;
  }
  void TearDown() override { qvx::os::clearFaults(); }
  int16_t run() { return job.run(stages); }
  std::vector<int> errors() const {
    std::vector<int> out;
    for (int n : log.numbers())
      if (n < 1000 || n > 1300) out.push_back(n);
    return out;
  }
  std::string textOf(int number) const {
    const qvx::test::Written* w = log.find(number);
    return w != nullptr ? w->text : "";
  }

  convtest::MessageLog log;
  convtest::TempFolder source, work, books;
  std::string bif = source.write("in.bif", convtest::bifHead());
  Job job{bif, work.path()};
  ConverterStages stages = convtest::noOpStages();
};

TEST_F(Assembly, ResultsOfTheTwoCalleesBecomeMessagesAndCodes) {
  const struct {
    int16_t pictures;
    int32_t builder;
    int16_t code;
    std::vector<int> messages;
    int builderCalls;
  } cases[] = {
      {0, 0, 0, {}, 1},
      {5700, 0, 5088, {5088}, 0},
      {17, 0, 17, {}, 0},
      {-5730, 0, -5730, {}, 0},
      {0, 50, 5032, {-5370}, 1},
      {0, 52, 5108, {-5108}, 1},
      {0, 55, 5088, {-5088}, 1},
      {0, 84, 5032, {-5044}, 1},  // a failed write names its reason
      {0, 80, 5032, {-5046}, 1},  // so does the vocabulary limit
      {0, 32, 5042, {-5042}, 1},  // and the linguistic library's lock
      {0, 24, 5032, {-5032}, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    size_t from = log.size();
    fakes.pictures = c.pictures;
    fakes.builder = c.builder;
    EXPECT_EQ(run(), c.code) << c.pictures << " " << c.builder;
    std::vector<int> got;
    for (int n : log.numbers(from))
      if (n < 1000 || n > 1300) got.push_back(n);
    EXPECT_EQ(got, c.messages) << c.pictures << " " << c.builder;
    EXPECT_EQ(fakes.builderCalls, c.builderCalls) << c.pictures << " " << c.builder;
  }
  EXPECT_NE(textOf(-5032).find("24"), std::string::npos);
}

TEST_F(Assembly, TheBuilderGetsTheWorkFilesOfThisConversion) {
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(fakes.builderSource, work.file("BW000001.int"));
  EXPECT_EQ(fakes.builderBook, work.file("BW000001.boo"));
  EXPECT_FALSE(fakes.builderLex.empty());
}

TEST_F(Assembly, ACancelDuringThePicturesEndsTheBuildBeforeTheBuilder) {
  fakes.cancelInPictures = true;
  EXPECT_EQ(run(), 5088);
  EXPECT_EQ(fakes.builderCalls, 0);
}

TEST_F(Assembly, AStaleWorkBookIsRemovedBeforeThePictures) {
  work.write("BW000001.boo", "old run");
  ASSERT_EQ(run(), 0);
  EXPECT_FALSE(fakes.workBookBeforePictures);
}

TEST_F(Assembly, ThePictureConverterGetsDefaultsForWhatTheCallerLeftOut) {
  job.info.pfAbortFlag = nullptr;
  job.info.szWorkDir = nullptr;
  job.info.szInstanceID = nullptr;
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(fakes.picturesGotDefaults);
  std::filesystem::remove("~qvxbibo.boo");
}

TEST_F(Assembly, OnlyLevelTwelveBuildsABook) {
  job.info.sBookLevel = 11;
  EXPECT_EQ(run(), 5036);
  EXPECT_EQ(errors(), std::vector<int>{-5036});
  EXPECT_EQ(textOf(-5036).find("11") != std::string::npos, true);
}

TEST_F(Assembly, TheBookReplacesAnOlderOne) {
  std::string book = books.file("manual.boo");
  std::ofstream(book) << "OLD";
  job.info.pszBookFile = book.c_str();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(books.read("manual.boo"), "NEW BOOK");
  EXPECT_EQ(books.names(), std::vector<std::string>{"manual.boo"});
}

TEST_F(Assembly, AFailedCopyLeavesTheOlderBookAsItWas) {
  std::string book = books.file("manual.boo");
  std::string old(10000, 'o');
  std::ofstream(book, std::ios::binary) << old;
  job.info.pszBookFile = book.c_str();
  // Debug mode keeps the work book, so the book is a copy; else the work
  // book is renamed into place.
  const struct {
    qvx::os::Call call;
    bool debug;
    int16_t code;
    int message;
  } cases[] = {
      {qvx::os::Call::Write, true, 524, 524},  // no space: names the folder
      {qvx::os::Call::Rename, true, 5034, -5034},
      {qvx::os::Call::Rename, false, 5034, -5034},
  };
  for (const auto& c : cases) {
    SetUp();
    job.info.pszBookFile = book.c_str();
    job.info.bDebugFlag = c.debug ? 1 : 0;
    fakes.bookBytes = "A NEWER BOOK THAT NEVER ARRIVES";
    size_t from = log.size();
    armedCall = c.call;
    stages.buildBook = [](ConverterState& state) { buildBookWith(state, {fakePictures, armingBuilder}); };
    EXPECT_EQ(run(), c.code);
    qvx::os::clearFaults();
    const qvx::test::Written* w = log.find(c.message, from);
    ASSERT_NE(w, nullptr);
    if (c.message == 524) {
      EXPECT_NE(w->text.find(books.path()), std::string::npos) << w->text;
    }
    EXPECT_EQ(books.read("manual.boo"), old);
    EXPECT_EQ(books.names(), std::vector<std::string>{"manual.boo"});
  }
}

TEST_F(Assembly, TheBookTakesTheWorkBooksPlaceAndKeepsTheModeOfTheOneItReplaces) {
  std::string book = books.file("manual.boo");
  std::ofstream(book) << "OLD";
  std::filesystem::permissions(book, std::filesystem::perms(0640));
  job.info.pszBookFile = book.c_str();
  for (BOOL32 debug : {0, 1}) {
    job.info.bDebugFlag = debug;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(books.read("manual.boo"), "NEW BOOK");
    EXPECT_EQ(std::filesystem::status(book).permissions(), std::filesystem::perms(0640));
    // Debug mode keeps the work book beside the book.
    EXPECT_EQ(std::filesystem::exists(work.file("BW000001.boo")), debug == 1) << debug;
  }
}

// A book path that names the work book itself: the builder writes another
// file, and until the new book is whole the older one stays as it was.
TEST_F(Assembly, ABookAtTheWorkBooksOwnPathIsReplacedOnlyWhole) {
  const std::string book = work.file("BW000001.boo");
  for (BOOL32 debug : {0, 1}) {
    SetUp();
    work.write("BW000001.boo", "OLD BOOK");
    job.info.pszBookFile = book.c_str();
    job.info.bDebugFlag = debug;
    fakes.builder = 5;  // the builder fails after writing its file
    EXPECT_NE(run(), 0);
    EXPECT_EQ(work.read("BW000001.boo"), "OLD BOOK") << debug;
    EXPECT_EQ(fakes.builderBook, work.file("BW000001.new.boo"));
    fakes.builder = 0;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(work.read("BW000001.boo"), "NEW BOOK") << debug;
    EXPECT_FALSE(std::filesystem::exists(work.file("BW000001.new.boo")));
  }
}

TEST_F(Assembly, ABookInAMissingFolderEndsWith522) {
  std::string book = books.file("no-such-folder/manual.boo");
  job.info.pszBookFile = book.c_str();
  EXPECT_EQ(run(), 522);
  EXPECT_EQ(errors(), std::vector<int>{522});
}

}  // namespace
