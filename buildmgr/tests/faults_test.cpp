// A build under injected faults: an allocation or a file call fails at each call in turn, and the build ends in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "buildfixture.h"
#include "qvx/buildmgr.h"
#include "qvx/os.h"
#include "qvx/rulesio.h"
#include "qvx/buildcmn/status.h"

namespace qvx::test {
namespace {

using os::Call;

class FaultyBuild : public BuildFixture,
                    public ::testing::WithParamInterface<Call> {
 protected:
  void TearDown() override { os::clearFaults(); }

  // One build with the n-th call of kind failing. False when the build made
  // fewer calls of that kind (the fault never fired).
  bool runFailing(Call kind, unsigned long n) {
    rec.statuses.clear();
    rec.messages.clear();
    rec.reports.clear();
    fake.converterCalls.clear();
    fake.fromCalls.clear();
    fake.toCalls.clear();
    if (build.pRulesData == nullptr) build.pRulesData = sampleRules();
    os::clearFaults();
    os::failCall(kind, n);
    run();
    bool fired = os::callsMade(kind) >= n;
    os::clearFaults();
    return fired;
  }
};

// Step the fault over every call of its kind the build makes: each build
// ends with one end status, failed with a code, writes each of its messages
// once, leaves no work file and the old book as it was. The last build, with
// the fault past its calls, succeeds.
TEST_P(FaultyBuild, EndsInOrderWhicheverCallFails) {
  const Call kind = GetParam();
  const std::string oldBook = std::string("an earlier build's book\0\x01\xFF", 27);
  scratch.write("books/guide.boo", oldBook);
  unsigned long n = 1;
  for (; n < 500 && runFailing(kind, n); ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    int ends = 0;
    for (const Status& s : rec.statuses) ends += qvx::isEndStatus(s.number) ? 1 : 0;
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(rec.end().number, kQvxEndFailed);
    std::map<int, int> seen;
    for (const Message& m : rec.messages) ++seen[std::abs(m.number)];
    for (const auto& [number, times] : seen) EXPECT_EQ(times, 1) << "message " << number;
    if (kind == Call::Allocation && rec.end().percent == 502) {
      EXPECT_EQ(seen[502], 1);
      EXPECT_TRUE(fake.converterCalls.empty());
    }
    EXPECT_NE(rec.end().percent, 0) << "a failure code, not a percentage";
    EXPECT_TRUE(workFiles().empty());
    EXPECT_EQ(read(bookPath), oldBook);
    EXPECT_EQ(build.pRulesData, nullptr);  // the clean-up ran
    EXPECT_EQ(QvxCurrentBuild(), nullptr);
  }
  EXPECT_GT(n, 1u) << "the build makes calls of this kind";
  EXPECT_EQ(rec.end(), (Status{kQvxEndDone, 100}));
  EXPECT_TRUE(workFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FaultyBuild,
                         ::testing::Values(Call::Allocation, Call::Open, Call::Write),
                         [](const ::testing::TestParamInfo<Call>& info) {
                           switch (info.param) {
                             case Call::Allocation: return std::string("Allocation");
                             case Call::Open: return std::string("Open");
                             default: return std::string("Write");
                           }
                         });

}  // namespace
}  // namespace qvx::test
