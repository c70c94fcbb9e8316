// Pass 0 on the sample document, and the texts of the block handlers'
// messages.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "blocks_testkit.h"
#include "qvx/module.h"
#include "qvx/qvxres.h"

namespace qvx::conv {
namespace pass0_sample_test {

// Opened in binary, so the line ends reach pass 0 just as they stand in the file. A file that
// cannot be opened gives an empty string rather than an error, which is why the caller asserts on
// the text before using it.
std::string readSample() {
  std::ifstream in(std::string(QVX_SOURCE_DIR) + "/samples/handbook.bif", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// A clean run comes first, with code 0 and no messages; then the output is searched for fragments
// in document order. What lies between two fragments is not compared.
TEST(Sample, EveryBlockReachesThePass0File) {
  std::string bif = readSample();
  ASSERT_FALSE(bif.empty());
  // The document type declaration comes from the test kit.
  bif.erase(0, bif.find('>') + 1);

  const test::BlockRun run = test::runBlocks(bif);
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.messages.empty());
  const char* blocks[] = {
      "<VERSION LEVEL='1.2' CODEPAGE=850>\r\n",
      "<BIFDOC SEC='Internal use only'<BIFDOC COPYR=",
      "<BIFDOC LANGUAGE='ENU'<BIFDOC FRONT='Front Matter'",
      "<BIFDOC PICTURE='Picture'>\r\n",
      "<TIPAGE>Harbour Tools Handbook\r\n",
      "<TITLE>Harbour Tools Handbook\r\n",
      "<AUTHOR>Mira Lund\r\n",
      "<DOCNUM>HT-0042\r\n",
      "<DATE>March 2024\r\n",
      "<TICOMMENT>Draft for review\r\n",
      "<TOC>Contents\r\n",
      "<FIGLIST>Figures\r\n",
      "<TLIST>Tables\r\n",
      "<REVISION ID='REV1S10N1' CHAR='|'>\r\n",
      "<H1 ID='intro'>Introduction\r\n",
      "<P> 0 0\r\nThe <hp2>Harbour Tools</hp2> kit",
      "<P> 0 0\r\nRead <hdref REFID='setup'>",
      "<FN ID='fn1'> 0 0\r\nRopes are sold separately.\r\n</FN>\r\n",
      "<NOTE> 0 0\r\nNever leave the winch under load.\r\n</NOTE>\r\n",
      "<H2 ID='setup'>Setting up\r\n",
      "<P> 0 0 1\r\n",
      "<OL> 0 0 \n<LI> 0 5\r\n1.   Unpack the box.\r\n",
      "<UL> 5 5 \n<LI> 0 2\r\n* two cleats\r\n<LI> 0 2\r\n* one winch\r\n</UL> 5 5 \n",
      "3.   Fix the cleats to the deck.\r\n</OL> 0 0 \n",
      "<DL> 0 10\r\n<DT> 0 10\r\n",
      "</DL>\r\n",
      "<XMP>\r\ncleat --fix deck\r\nwinch --load 40\r\n</XMP>\r\n",
      "<FIG ID='fig1'>\r\n<FIGCAP>The winch and its cleats\r\n<P> 0 0\r\nThe winch and its cleats\r\n",
      "</FIG>\r\n",
      "<H2 ID='parts'>Parts list\r\n",
      // The table's caption comes first; three columns of 1440 twips, 3 x 3 cells.
      "<P> 0 0 1 \r\n Parts in the box                \r\n<TABLE>     ",
      "<TABLE>            3        3        0        0\r\n'tbl1'\r\n<COMMENT>   ",
      "<TBLCOL>          10        0        0\r\n<TBLCOL>          10        0        0\r\n",
      "</TABLE>\r\n",
      "<INDEX>Index\r\n",
  };
  // Each search starts where the last fragment began, not behind its end, because neighbours may
  // overlap: one fragment ends with "<TABLE>" and blanks, and the next begins with that same tag.
  // Starting at the last match still catches a block written too early.
  size_t at = 0;
  for (const char* block : blocks) {
    const size_t found = run.fif.find(block, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << block;
    at = found;
  }
}

// The texts are fetched through the module's own entry point, looked up by name at run time, so
// the test needs the built QVXRES in the binary folder.
TEST(BlockMessages, EveryNumberHasAText) {
  std::string error;
  void* module = qvx::plat::loadModule(qvx::plat::modulePath(QVX_BIN_DIR, "QVXRES"), &error);
  ASSERT_NE(module, nullptr) << error;
  auto text = reinterpret_cast<QvxResStringFn>(qvx::plat::moduleEntry(module, QVX_RES_STRING_ENTRY));
  ASSERT_NE(text, nullptr);
  const unsigned numbers[] = {
      5096, 5174, 5176, 5178, 5180, 5188, 5190, 5192, 5194, 5196, 5198, 5200, 5204, 5206, 5208, 5210,
      5212, 5214, 5216, 5218, 5220, 5222, 5226, 5228, 5230, 5232, 5234, 5236, 5238, 5240, 5242, 5244,
      5246, 5248, 5250, 5252, 5254, 5256, 5258, 5260, 5262, 5264, 5266, 5268, 5270, 5272, 5278, 5282,
      5284, 5286, 5288, 5290, 5292, 5294, 5296, 5298, 5300, 5302, 5304, 5306, 5312, 5314, 5316, 5318,
      5320, 5322, 5324, 5326, 5332, 5334, 5336, 5338, 5340, 5342, 5344, 5346, 5348, 5350, 5354, 5362,
      5377,
  };
  // EXPECT rather than ASSERT, so that one run names all the numbers without a text.
  for (unsigned n : numbers) {
    char buffer[257];
    EXPECT_GT(text(n, buffer, sizeof buffer), 0) << "no text for " << n;
  }
  // The function behind text lives in the module, so the module is freed only after the last call.
  qvx::plat::freeModule(module);
}

}  // namespace pass0_sample_test
}  // namespace qvx::conv
