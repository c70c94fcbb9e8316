// The exported entries' guard: what a fault inside a step leaves behind.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "bm.h"
#include "buildfixture.h"

namespace {

using qvx::test::Recorder;

// A fault that is not the stage's own exit names the entry it left through
// (this file and the line of the call), not the guard's own catch.
TEST(Guarded, InternalFaultNamesTheEntryThatRanTheStep) {
  Recorder rec;
  const int line = __LINE__ + 1;
  int answer = qvx::bm::guarded(nullptr, []() -> int { throw std::out_of_range("index"); }, 7);
  EXPECT_EQ(answer, 7);
  const qvx::test::Message* m = rec.find(-qvx::msgno::kInternalErrorInAtLine);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->inserts, (std::vector<std::string>{"guarded_test.cpp", std::to_string(line)}));
}

TEST(Guarded, ExhaustionWrites502AndAStageExitNothing) {
  Recorder rec;
  EXPECT_EQ(qvx::bm::guarded(nullptr, []() -> int { throw std::bad_alloc(); }, 1), 1);
  EXPECT_EQ(qvx::bm::guarded(nullptr, []() -> int { throw qvx::StageExit(5); }, 2), 2);
  EXPECT_EQ(rec.messageNumbers(), std::vector<int>{-qvx::msgno::kNotEnoughMemoryIsAvailableToContinue});
}

}  // namespace
