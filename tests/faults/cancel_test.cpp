// A whole build cancelled at each of its statuses in turn: it ends as cancelled, leaves nothing behind and keeps the old book.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "qvx/buildcmn/status.h"
#include "wholebuild.h"

namespace qvx::test {
namespace {

TEST(CancelWalk, CancelAtAnyStatusEndsTheBuildAsCancelled) {
  WholeBuild build;
  const BuildSeen clean = build.run();
  ASSERT_EQ(clean.endNumber, kQvxEndDone) << clean.endValue;
  ASSERT_EQ(clean.messages, std::vector<int>{}) << "the picture and every other part converted";
  const std::string cleanBook = build.book();
  const std::string oldBook = std::string("an earlier build's book\0\x01\xFF", 27);
  ASSERT_FALSE(clean.statuses.empty());
  for (size_t k = 1; k <= clean.statuses.size(); ++k) {
    SCOPED_TRACE("cancelled at status " + std::to_string(k) + " (" +
                 std::to_string(clean.statuses[k - 1]) + ")");
    build.putBook(oldBook);
    const BuildSeen seen = build.run({}, [&](BUILDINFO& running, size_t at) {
      if (at == k) qvx::storeWord(running.fAbortFlag, 1);
    });
    EXPECT_EQ(seen.ends, 1);
    EXPECT_EQ(seen.endNumber, kQvxEndCancelled) << seen.endValue;
    // No message of a failure; a stage may say that it was cancelled (5700,
    // 5088), once.
    std::map<int, int> times;
    for (int number : seen.messages) {
      const int16_t n = static_cast<int16_t>(number);
      ++times[std::abs(n)];
      EXPECT_TRUE(n >= 0 || n == -5088) << "error " << n;
    }
    for (const auto& [number, count] : times) EXPECT_EQ(count, 1) << "message " << number;
    EXPECT_TRUE(build.book() == oldBook) << "the old book is changed";
    EXPECT_EQ(build.workFiles(), std::vector<std::string>{});
  }
  // The build after the cancelled ones runs through.
  const BuildSeen again = build.run();
  EXPECT_EQ(again.endNumber, kQvxEndDone) << again.endValue;
  EXPECT_TRUE(sameBook(build.book(), cleanBook)) << "not the book of a clean build";
}

}  // namespace
}  // namespace qvx::test
