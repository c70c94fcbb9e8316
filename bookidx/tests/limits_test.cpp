// Every fixed limit of the layout ends the build with its code and a log
// line when exceeded, and lets the largest allowed value through.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ground/booklimits.h"

namespace qvx::bookidx {
namespace {

struct Outcome {
  int32_t code = 0;  // 0: the build went on
  std::string log;
};

Outcome check(Limit limit, int64_t value) {
  auto xg = std::make_unique<XG>();
  xg->msgs = 1;  // no log file named: the line goes to standard error
  Outcome outcome;
  testing::internal::CaptureStderr();
  try {
    bldlimit("BLDTEXT", limit, value, *xg);
  } catch (const StageExit& exit) {
    outcome.code = exit.code();
  }
  outcome.log = testing::internal::GetCapturedStderr();
  return outcome;
}

TEST(BookLimits, LargestValuePassesOneMoreEndsTheBuild) {
  const struct {
    Limit limit;
    int64_t max;
    int32_t code;
    const char* line;
  } cases[] = {
      {Limit::VocabEntries, 61440, 80, "BLDTEXT: LFWL support required\n"},
      {Limit::VocabBlocks, 100, 24,
       "BLDTEXT: Book file limit exceeded: vocabulary blocks (101, at most 100)\n"},
      {Limit::LemmaBlocks, 100, 24,
       "BLDTEXT: Book file limit exceeded: lemma blocks (101, at most 100)\n"},
      {Limit::TopicBlocks, 8, 24,
       "BLDTEXT: Book file limit exceeded: topic blocks (9, at most 8)\n"},
      {Limit::XrefBlocks, 20, 24,
       "BLDTEXT: Book file limit exceeded: cross-reference blocks (21, at most 20)\n"},
      {Limit::ChunkEntries, 2046, 24,
       "BLDTEXT: Book file limit exceeded: chunk table entries (2047, at most 2046)\n"},
      {Limit::Count16, 65535, 24,
       "BLDTEXT: Book file limit exceeded: 16-bit count (65536, at most 65535)\n"},
      {Limit::EntryLength, 4095, 24,
       "BLDTEXT: Book file limit exceeded: entry length (4096, at most 4095)\n"},
  };
  for (const auto& c : cases) {
    Outcome ok = check(c.limit, c.max);
    EXPECT_EQ(ok.code, 0) << c.line;
    EXPECT_EQ(ok.log, "") << c.line;
    Outcome over = check(c.limit, c.max + 1);
    EXPECT_EQ(over.code, c.code) << c.line;
    EXPECT_EQ(over.log, c.line);
  }
}

TEST(BookLimits, ANegativeCountIsNotWrapped) {
  EXPECT_EQ(check(Limit::Count16, -1).code, BLDX_LIMIT);
}

}  // namespace
}  // namespace qvx::bookidx
