// pbmfax and cdp2pbm as programs: a text page made into an IM image and
// turned back into the same page.
#include <gtest/gtest.h>

#include "bilevel_support.h"
#include "pnm.h"

namespace qvx::bileveltest {
namespace {

// Runs the built programs on fixture pictures in a scratch directory and compares the files they
// leave. One test sends a text page through pbmfax and cdp2pbm and checks each pixel and the field
// listing. The other checks that the raw stream is the same however input and output are cut up.
std::string bin(const char* program) { return std::string(QVX_BIN_DIR) + "/" + program; }

TEST(PbmfaxTool, ImageOfATextPageReadsBackThroughCdp2pbm) {
  REQUIRE_TOOL("pbmtext", "netpbm");
  std::string dir = scratchDir("pbmfax-im");
  Fixture page = textFixture(dir);
  ASSERT_GT(page.picture.width, 0u);
  ASSERT_EQ(runTool({bin("pbmfax"), "--im", dir + "/text.pbm", dir + "/text.cdp"}, "", ""), 0);
  ASSERT_EQ(runTool({bin("cdp2pbm"), dir + "/text.cdp", dir + "/back.pbm"}, "", dir + "/fields.txt"), 0);
  pbmfax::Pnm back;
  std::string error;
  ASSERT_TRUE(pbmfax::readPnm(dir + "/back.pbm", back, error)) << error;
  const pbmfax::Pnm& p = page.picture;
  // The page comes back with its width rounded up to 32 pixels: 100 becomes 128.
  ASSERT_EQ(back.width, (p.width + 31) / 32 * 32);
  ASSERT_EQ(back.height, p.height);
  const size_t from = (p.width + 7) / 8, to = back.width / 8;
  for (unsigned y = 0; y < p.height; ++y)
    for (unsigned x = 0; x < back.width; ++x) {
      // Pixels in the added margin must be white. The first pixel is the top bit, so x = 10 is
      // byte 1 shifted right by 5.
      int want = x < p.width ? (p.data[y * from + x / 8] >> (7 - x % 8)) & 1 : 0;
      ASSERT_EQ((back.data[y * to + x / 8] >> (7 - x % 8)) & 1, want) << "x " << x << " y " << y;
    }
  // The listing names the five kinds of field, the raster data last with flags 40.
  std::vector<uint8_t> listing = readBytes(dir + "/fields.txt");
  std::string text(listing.begin(), listing.end());
  for (const char* id : {"D3A87B 00", "D3A77B 00", "D3A67B 00", "D3EE7B 40", "D3A97B 00"})
    EXPECT_NE(text.find(id), std::string::npos) << id << " in\n" << text;
}

TEST(PbmfaxTool, RawStreamDoesNotDependOnPieceSizes) {
  std::string dir = scratchDir("pbmfax-raw");
  pbmfax::writeFile(dir + "/noise.pbm", pbmfax::pbmBytes(madeFixtures()[0].picture));
  ASSERT_EQ(runTool({bin("pbmfax"), "--alg", "4", dir + "/noise.pbm", dir + "/whole"}, "", ""), 0);
  // One byte in and three out make the encoder stop and resume inside lines and codes.
  ASSERT_EQ(runTool({bin("pbmfax"), "--alg", "4", "--in-piece", "1", "--out-piece", "3",
                     dir + "/noise.pbm", dir + "/pieces"}, "", ""), 0);
  // Two empty files would compare equal, so the stream must hold something.
  EXPECT_FALSE(readBytes(dir + "/whole").empty());
  EXPECT_EQ(readBytes(dir + "/whole"), readBytes(dir + "/pieces"));
  // 7 is just past the accepted range of 0 to 6.
  EXPECT_NE(runTool({bin("pbmfax"), "--alg", "7", dir + "/noise.pbm", dir + "/bad"}, "", ""), 0);
}

}  // namespace
}  // namespace qvx::bileveltest
