// A whole build under injected faults: for each stage, the N-th call of a kind fails for every N the stage makes, and the build ends in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qvx/os.h"
#include "qvx/buildcmn/status.h"
#include "wholebuild.h"

namespace qvx::test {
namespace {

using os::Call;

// The stages by the statuses that start them: the build manager (its
// checks and the document's conversion by the filters, then its end),
// the converter (passes 0 to 2), the picture converter, and the book file
// builder with the converter's copy of the book into place.
enum class Stage { BuildManager, Converter, Pictures, BookFile };

// Call numbers (after, upTo] of one kind that a stage makes.
struct Window {
  unsigned long after, upTo;
};

size_t statusIndex(const BuildSeen& seen, int number) {
  for (size_t i = 0; i < seen.statuses.size(); ++i)
    if (seen.statuses[i] == number) return i;
  ADD_FAILURE() << "no status " << number;
  return 0;
}

std::vector<Window> windowsOf(const BuildSeen& clean, Stage stage, Call kind) {
  const auto k = static_cast<size_t>(kind);
  const auto at = [&](int status) { return clean.callsAtStatus[statusIndex(clean, status)][k]; };
  switch (stage) {
    case Stage::BuildManager:
      return {{0, at(kQvxStatusPass0)}, {clean.callsAtEnd[k], clean.callsAtReturn[k]}};
    case Stage::Converter:
      return {{at(kQvxStatusPass0), at(kQvxStatusPictures)}};
    case Stage::Pictures:
      return {{at(kQvxStatusPictures), at(kQvxStatusBookFile)}};
    case Stage::BookFile:
      return {{at(kQvxStatusBookFile), clean.callsAtEnd[k]}};
  }
  return {};
}

// An error message, or the message of the failure code.
bool saysWhy(const BuildSeen& seen) {
  for (int number : seen.messages) {
    const int16_t n = static_cast<int16_t>(number);
    if (n < 0 || n == seen.endValue) return true;
  }
  return false;
}

const std::string kOldBook = std::string("an earlier build's book\0\x01\xFF", 27);

// One walk: a stage, a kind of call, and which of its calls. A kind a
// stage calls often is walked in parts, each its own test (and process
// under CTest), part p taking every parts-th call from the p-th, so that
// no test runs long under the sanitizers. A sampled walk runs part 0 only,
// and the last call of each window besides (the read that meets the end
// of a file, the write that finishes one).
struct Walk {
  Stage stage;
  Call kind;
  unsigned part = 0, parts = 1;
  bool sampled = false;
};

class StageFaults : public ::testing::TestWithParam<Walk> {
 protected:
  static void SetUpTestSuite() {
    build = std::make_unique<WholeBuild>();
    build->putBook(kOldBook);  // as in every build of the walk
    clean = build->run();
    cleanBook = build->book();
  }
  static void TearDownTestSuite() { build.reset(); }
  void TearDown() override { os::clearFaults(); }

  // A build after a failed one: it succeeds and leaves the book of a clean
  // build, and no work file.
  void expectGoodBuild() {
    build->putBook(kOldBook);
    const BuildSeen again = build->run();
    EXPECT_EQ(again.ends, 1);
    EXPECT_EQ(again.endNumber, kQvxEndDone) << again.endValue;
    EXPECT_TRUE(sameBook(build->book(), cleanBook)) << "not the book of a clean build";
    EXPECT_EQ(build->workFiles(), std::vector<std::string>{});
    build->clearWork();
  }

  static std::unique_ptr<WholeBuild> build;
  static BuildSeen clean;
  static std::string cleanBook;
};
std::unique_ptr<WholeBuild> StageFaults::build;
BuildSeen StageFaults::clean;
std::string StageFaults::cleanBook;

// Whichever call of the stage fails: one end status; a failed build ends
// with a code whose message (and every other) is written once, keeps the
// old book byte for byte and leaves no work file; a build the fault did
// not harm leaves the same book as a clean build. The next build succeeds.
TEST_P(StageFaults, EndInOrderWhicheverCallFails) {
  ASSERT_EQ(clean.endNumber, kQvxEndDone) << clean.endValue;
  ASSERT_EQ(clean.messages, std::vector<int>{}) << "the picture and every other part converted";
  ASSERT_FALSE(cleanBook.empty());
  const Walk walk = GetParam();
  const Call kind = walk.kind;
  unsigned long walked = 0, index = 0;
  for (const Window& window : windowsOf(clean, walk.stage, kind)) {
    for (unsigned long n = window.after + 1; n <= window.upTo; ++n) {
      const bool taken = index++ % walk.parts == walk.part || (walk.sampled && n == window.upTo);
      if (!taken) continue;
      ++walked;
      SCOPED_TRACE("call " + std::to_string(n));
      build->putBook(kOldBook);
      const BuildSeen seen = build->run([&] {
        os::clearFaults();
        os::failCall(kind, n);
      });
      os::clearFaults();
      SCOPED_TRACE(describe(seen));
      ASSERT_GE(seen.callsAtReturn[static_cast<size_t>(kind)], n) << "the build makes the same calls";
      EXPECT_EQ(seen.ends, 1);
      std::map<std::pair<int, std::string>, int> times;
      for (size_t i = 0; i < seen.messages.size(); ++i)
        ++times[{std::abs(static_cast<int16_t>(seen.messages[i])), seen.texts[i]}];
      for (const auto& [message, count] : times) EXPECT_EQ(count, 1) << "message " << message.first;
      if (seen.endNumber == kQvxEndFailed) {
        EXPECT_NE(seen.endValue, 0) << "a failure code";
        EXPECT_TRUE(saysWhy(seen)) << "a failed build writes why";
        EXPECT_TRUE(build->book() == kOldBook) << "the old book is changed";
      } else if (seen.messages.empty()) {
        EXPECT_EQ(seen.endNumber, kQvxEndDone);
        EXPECT_TRUE(sameBook(build->book(), cleanBook)) << "a book built in spite of the fault is whole";
      } else {
        // Built without what its messages name (a picture that could not be
        // converted): the end says so.
        EXPECT_EQ(seen.endNumber, kQvxEndDoneWithMessages);
        EXPECT_NE(build->book().substr(0, 64), kOldBook.substr(0, 64)) << "a new book";
      }
      // A removal that failed leaves its file (in its folder), and no other.
      EXPECT_LE(build->workFiles().size(), kind == Call::Remove ? 1u : 0u);
      build->clearWork();
      expectGoodBuild();
      if (HasFailure()) return;  // one faulty call at a time: the first tells most
    }
  }
  std::printf("[ walked   ] %lu calls\n", walked);
  if (walked == 0) GTEST_SKIP() << "the stage makes no call of this kind";
}

// The converter's last write is the flush of the interchange file before
// the picture converter starts. A full disk there loses the end of the
// book's contents: the build must end with the write's message (5094) and
// leave the old book, not build a book that ends early.
TEST_F(StageFaults, AFailedLastFlushOfTheInterchangeFileEndsTheBuild) {
  ASSERT_EQ(clean.endNumber, kQvxEndDone) << clean.endValue;
  const auto write = static_cast<size_t>(Call::Write);
  const unsigned long lastFlush = clean.callsAtStatus[statusIndex(clean, kQvxStatusPictures)][write];
  ASSERT_GT(lastFlush, 0u);
  build->putBook(kOldBook);
  const BuildSeen seen = build->run([&] {
    os::clearFaults();
    os::failCall(Call::Write, lastFlush);
  });
  os::clearFaults();
  SCOPED_TRACE(describe(seen));
  EXPECT_EQ(seen.ends, 1);
  EXPECT_EQ(seen.endNumber, kQvxEndFailed);
  int told = 0;
  for (size_t i = 0; i < seen.messages.size(); ++i)
    if (std::abs(static_cast<int16_t>(seen.messages[i])) == 5094) ++told;
  EXPECT_EQ(told, 1) << "the write's message, once";
  EXPECT_TRUE(build->book() == kOldBook) << "the old book is changed";
  EXPECT_EQ(build->workFiles(), std::vector<std::string>{});
  build->clearWork();
  expectGoodBuild();
}

std::string stageName(Stage stage) {
  switch (stage) {
    case Stage::BuildManager: return "BuildManager";
    case Stage::Converter: return "Converter";
    case Stage::Pictures: return "Pictures";
    case Stage::BookFile: return "BookFile";
  }
  return "";
}

std::string kindName(Call kind) {
  switch (kind) {
    case Call::Open: return "Open";
    case Call::Read: return "Read";
    case Call::Write: return "Write";
    case Call::Rename: return "Rename";
    case Call::Remove: return "Remove";
    case Call::MakeFolder: return "MakeFolder";
    case Call::Allocation: return "Allocation";
  }
  return "";
}

// Allocations and writes come by the hundred: three parts each. Reads of
// the picture converter and the book file builder come by the hundred too,
// block after block of the same files through the same loops (some 300 in
// all, a minute of builds): every eighth of them is walked, and the last.
std::vector<Walk> walks() {
  constexpr unsigned kReadStride = 8;
  std::vector<Walk> all;
  for (Stage stage : {Stage::BuildManager, Stage::Converter, Stage::Pictures, Stage::BookFile})
    for (Call kind : {Call::Allocation, Call::Open, Call::Read, Call::Write, Call::Rename,
                      Call::Remove, Call::MakeFolder}) {
      if (kind == Call::Read && (stage == Stage::Pictures || stage == Stage::BookFile)) {
        all.push_back({stage, kind, 0, kReadStride, true});
        continue;
      }
      const unsigned parts = kind == Call::Allocation || kind == Call::Write ? 3 : 1;
      for (unsigned part = 0; part < parts; ++part) all.push_back({stage, kind, part, parts});
    }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Walks, StageFaults, ::testing::ValuesIn(walks()),
                         [](const ::testing::TestParamInfo<Walk>& info) {
                           const Walk& w = info.param;
                           std::string name = stageName(w.stage) + "_" + kindName(w.kind);
                           if (w.sampled)
                             name += "_every" + std::to_string(w.parts) + "th";
                           else if (w.parts > 1)
                             name += "_part" + std::to_string(w.part + 1) + "of" + std::to_string(w.parts);
                           return name;
                         });

}  // namespace
}  // namespace qvx::test
