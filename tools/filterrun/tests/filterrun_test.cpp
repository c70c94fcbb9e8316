// filterrun as a developer runs it: the sample stream through the write
// filter whole, in blocks and twice at once gives one BIF.
#include <gtest/gtest.h>

#include "runprogram.h"
#include "workfolder.h"

namespace filterrun_test {

const std::string kBin = QVX_BIN_DIR;
// Stands in the output file before each run; the filter appends to it.
const std::string kHead = "<!DOCTYPE x>\r\n<Quirepk>\r\n";

using qvx::test::Folder;
using qvx::test::Read;
using qvx::test::Write;

// Runs the same conversion in each mode on a fresh copy of the head, checks the printed results,
// and then compares the output files byte for byte. The options are the same throughout except for
// the output and graphics names, which follow the run.
TEST(FilterRun, WholeBlocksAndTwiceGiveOneBif) {
  Folder work, tmp;
  struct Run {
    std::vector<std::string> switches;
    std::string bif;
    std::string printed;
  };
  const std::vector<Run> runs = {
      {{}, "whole.bif", "whole: 0\n"},
      {{"--blocks", "1000"}, "blocks.bif", "blocks: 0\n"},
      {{"--twice"}, "twice.bif", "first: 0\nsecond: 0\n"},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.bif);
    Write(work.file(run.bif), kHead);
    std::vector<std::string> argv = {kBin + "/filterrun"};
    argv.insert(argv.end(), run.switches.begin(), run.switches.end());
    for (std::string arg :
         {std::string("bifwrite.DLL"), kBin + "/sample.icf", work.file(run.bif),
          std::string("00850"), "/rulefile=" + kBin + "/sample.rul",
          "/graphiccat=" + work.file(run.bif + ".fpi"), std::string("PICTURE=PICTURE"), "E=" + kBin,
          std::string("/GVRH"), std::string("200")})
      argv.push_back(arg);
    qvx::test::ProgramRun result =
        qvx::test::RunProgram(argv, {"TMPDIR=" + tmp.file("")}, {"TMPDIR"}, work.file(""));
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_EQ(result.out, run.printed);
    // filterrun prints this text when the first conversion never reported progress. Its absence
    // shows that the second really ran while the first was held, which the result codes alone
    // would not tell.
    EXPECT_EQ(result.err.find("ran after it"), std::string::npos);
    EXPECT_TRUE(tmp.empty());
  }
  const std::string whole = Read(work.file("whole.bif"));
  // Makes sure the reference reached its closing tag, so that the comparisons below cannot pass on
  // equally empty or cut-off files.
  EXPECT_NE(whole.find("</quirepk>"), std::string::npos);
  EXPECT_EQ(Read(work.file("blocks.bif")), whole);
  EXPECT_EQ(Read(work.file("twice.bif")), whole);
  // The second conversion's own output, begun from a copy of the head taken before the first one
  // started.
  EXPECT_EQ(Read(work.file("twice.bif.twice")), whole);
}

TEST(FilterRun, AWrongCallShowsTheUsage) {
  Folder work;
  // Three ways to be refused: no arguments, a block size below 1 in an otherwise complete call,
  // and a library with only one of its two names.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--blocks", "0", "a", "b", "c"}, {"lib", "first"}}) {
    std::vector<std::string> argv = {kBin + "/filterrun"};
    argv.insert(argv.end(), args.begin(), args.end());
    qvx::test::ProgramRun result = qvx::test::RunProgram(argv, {}, {}, work.file(""));
    EXPECT_EQ(result.exit, 2);
    EXPECT_NE(result.err.find("usage: filterrun"), std::string::npos);
  }
}

}  // namespace filterrun_test
