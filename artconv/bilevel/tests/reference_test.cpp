// The encoder against libtiff and netpbm, and the test decoder first shown
// right on libtiff's streams, then reading the encoder's algorithm 0 back.
#include <gtest/gtest.h>

#include "bilevel_support.h"
#include "encdrive.h"
#include "faxdecode.h"

namespace qvx::bileveltest {
namespace {

const std::string kEol = "000000000001";

std::vector<uint8_t> encode(const pbmfax::Pnm& p, unsigned algorithm) {
  return pbmfax::encodeLines(p.data, p.width, algorithm, 32000, 32000).stream;
}

// Every fixture, the text page when pbmtext is there.
std::vector<Fixture> allFixtures(const std::string& dir) {
  std::vector<Fixture> all = madeFixtures();
  if (haveTool("pbmtext")) {
    Fixture text = textFixture(dir);
    EXPECT_GT(text.picture.width, 0u) << "pbmtext gave no page";
    if (text.picture.width > 0) all.push_back(text);
  }
  return all;
}

// A fixture as an uncompressed TIFF, then through tiffcp with the options.
std::vector<uint8_t> libtiffStrip(const Fixture& f, const std::string& dir,
                                  const std::string& compression, int yResolution) {
  std::string pbm = dir + "/" + f.name + ".pbm", tif = dir + "/" + f.name + ".tif",
              coded = dir + "/" + f.name + "-" + compression + ".tif";
  pbmfax::writeFile(pbm, pbmfax::pbmBytes(f.picture));
  std::string y = std::to_string(yResolution);
  EXPECT_EQ(runTool({"pnmtotiff", "-miniswhite", "-rowsperstrip", "1000000", "-xresolution", "200",
                     "-yresolution", y, pbm}, "", tif), 0);
  EXPECT_EQ(runTool({"tiffcp", "-c", compression, "-r", "1000000", tif, coded}, "", ""), 0);
  return tiffStrip(coded);
}

// The decoded rows equal the picture's pixels (spare bits of PBM rows aside).
void expectPixels(const faxread::Picture& decoded, const pbmfax::Pnm& p) {
  ASSERT_TRUE(decoded.error.empty()) << decoded.error;
  ASSERT_EQ(decoded.rows.size(), p.height);
  const size_t stride = (p.width + 7) / 8;
  for (unsigned y = 0; y < p.height; ++y)
    for (unsigned x = 0; x < p.width; ++x) {
      int want = (p.data[y * stride + x / 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(decoded.rows[y][x], want) << "row " << y << " column " << x;
    }
}

// The bits of a stream without its end codes and padding.
std::string withoutEndCodes(const std::vector<uint8_t>& stream, size_t endBits) {
  std::string bits = trimmed(bitString(stream));
  return bits.substr(0, bits.size() - endBits);
}

class Reference : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOL("pnmtotiff", "netpbm");
    REQUIRE_TOOL("tiffcp", "libtiff-tools");
    dir_ = scratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    fixtures_ = allFixtures(dir_);
  }
  std::string dir_;
  std::vector<Fixture> fixtures_;
};

TEST_F(Reference, Algorithm4EqualsTheStripOfTiffcpG4) {
  for (const Fixture& f : fixtures_) {
    SCOPED_TRACE(f.name);
    std::vector<uint8_t> strip = libtiffStrip(f, dir_, "g4", 200);
    ASSERT_FALSE(strip.empty());
    EXPECT_EQ(encode(f.picture, 4), strip);
  }
}

// libtiff writes no end codes: its bits are the encoder's up to the six
// EOL+1 of the end, padded with zeros to a byte.
TEST_F(Reference, Algorithms2And3EqualTiffcpG3TwoDimensionalAsBits) {
  for (const Fixture& f : fixtures_)
    for (auto [algorithm, yResolution] : {std::pair{2u, 150}, std::pair{3u, 200}}) {
      SCOPED_TRACE(f.name + " algorithm " + std::to_string(algorithm));
      std::string theirs = bitString(libtiffStrip(f, dir_, "g3:2d", yResolution));
      std::string ours = withoutEndCodes(encode(f.picture, algorithm), 6 * 13);
      ASSERT_GE(theirs.size(), ours.size());
      EXPECT_LT(theirs.size() - ours.size(), 8u);
      EXPECT_EQ(theirs, ours + std::string(theirs.size() - ours.size(), '0'));
    }
}

TEST_F(Reference, DecoderReadsLibtiffStreamsBack) {
  struct Kind {
    const char* compression;
    faxread::Coding coding;
    int yResolution;
  };
  for (const Fixture& f : fixtures_)
    for (Kind k : {Kind{"g3", faxread::Coding::kT4OneDim, 200},
                   Kind{"g3:2d", faxread::Coding::kT4TwoDim, 150},
                   Kind{"g3:2d", faxread::Coding::kT4TwoDim, 200},
                   Kind{"g4", faxread::Coding::kT6, 200}}) {
      SCOPED_TRACE(f.name + " " + k.compression + " " + std::to_string(k.yResolution));
      std::vector<uint8_t> strip = libtiffStrip(f, dir_, k.compression, k.yResolution);
      expectPixels(faxread::decodeFax(strip.data(), strip.size(), f.picture.width, k.coding),
                   f.picture);
    }
}

TEST_F(Reference, DecoderReadsAlgorithm0BackWithSixEndCodes) {
  for (const Fixture& f : fixtures_) {
    SCOPED_TRACE(f.name);
    std::vector<uint8_t> stream = encode(f.picture, 0);
    faxread::Picture decoded =
        faxread::decodeFax(stream.data(), stream.size(), f.picture.width, faxread::Coding::kT4TwoDim);
    expectPixels(decoded, f.picture);
    EXPECT_EQ(decoded.endCodes, 6u);
    // Only the first line is one-dimensional: EOL+1, and EOL+0 once after it.
    std::string bits = bitString(stream);
    EXPECT_EQ(bits.substr(0, 13), kEol + "1");
  }
}

// pbmtog3 ends with one end-of-line code more than the six of algorithm 1;
// everything before it is the same bit for bit.
TEST_F(Reference, Algorithm1EqualsPbmtog3AndG3topbmReadsItBack) {
  REQUIRE_TOOL("pbmtog3", "netpbm");
  REQUIRE_TOOL("g3topbm", "netpbm");
  for (const Fixture& f : fixtures_) {
    SCOPED_TRACE(f.name);
    std::string pbm = dir_ + "/" + f.name + ".pbm", g3 = dir_ + "/" + f.name + ".g3",
                ours = dir_ + "/" + f.name + ".a1", back = dir_ + "/" + f.name + "-back.pbm";
    pbmfax::writeFile(pbm, pbmfax::pbmBytes(f.picture));
    ASSERT_EQ(runTool({"pbmtog3", "-nofixedwidth", pbm}, "", g3), 0);
    std::vector<uint8_t> stream = encode(f.picture, 1);
    EXPECT_EQ(trimmed(bitString(readBytes(g3))), trimmed(bitString(stream)) + kEol);
    std::string ourBits = trimmed(bitString(stream));
    EXPECT_EQ(ourBits.substr(ourBits.size() - 6 * 12), [] {
      std::string rtc;
      for (int i = 0; i < 6; ++i) rtc += kEol;
      return rtc;
    }());
    pbmfax::writeFile(ours, stream);
    ASSERT_EQ(runTool({"g3topbm", ours}, "", back), 0);
    pbmfax::Pnm again;
    std::string error;
    ASSERT_TRUE(pbmfax::readPnm(back, again, error)) << error;
    EXPECT_EQ(again.width, f.picture.width);
    EXPECT_EQ(again.data, f.picture.data);
  }
}

}  // namespace
}  // namespace qvx::bileveltest
