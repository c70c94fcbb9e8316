// EPS previews and TIFF pictures turned into work files the filter modules
// read: the binary header's previews, text previews as GIFs, and the TIFF
// reader compared with PIL.
#include "probes/epspreview.h"
#include "probes/tifgif.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bilevel_support.h"
#include "bmpfixture.h"
#include "pictures.h"
#include "tiffwriter.h"

namespace qvx::artconv {
namespace {

namespace fs = std::filesystem;
using arttest::Bytes;
using arttest::Pictures;

// Shifts put the low byte first whatever the byte order of the host: 30 becomes 1E 00 00 00.
Bytes le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// Given files and work files share one folder, so left() tells them apart by extension. A field
// set through pictures.block(), such as debug, holds until the test ends; the next test gets a new
// fixture.
class Previews : public ::testing::Test {
 protected:
  Pictures pictures;
  std::string put(const std::string& name, const Bytes& bytes) {
    const std::string path = pictures.dir().file(name);
    bitmaptest::writeFile(path, bytes);
    return path;
  }
  std::string putText(const std::string& name, const std::string& text) {
    return put(name, Bytes(text.begin(), text.end()));
  }
  // Work files of an extension left in the work folder.
  size_t left(const std::string& extension) const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(pictures.dir().path()))
      n += e.path().extension() == extension;
    return n;
  }
};

// ---- binary EPS ---------------------------------------------------------------------

TEST_F(Previews, BinaryHeaderTakesItsOnePreview) {
  const Bytes wmf = {1, 2, 3, 4, 5}, tif = {'I', 'I', 42, 0, 9, 9};
  // The header takes 30 bytes: the 4-byte mark, three pairs of offset and length, and 0xFFFF for
  // no checksum. The PostScript lies at 30 (2 bytes), the WMF at 32 (5) and the TIFF at 37 (6), so
  // the file ends at 43. A preview is switched off by its offset of 0 alone; its length and bytes
  // stay in the file.
  const auto eps = [&](bool withWmf, bool withTif) {
    Bytes b = {0xC5, 0xD0, 0xD3, 0xC6};
    for (uint32_t v : {30u, 2u, withWmf ? 32u : 0u, 5u, withTif ? 37u : 0u, 6u}) {
      const Bytes x = le32(v);
      b.insert(b.end(), x.begin(), x.end());
    }
    b.insert(b.end(), {0xFF, 0xFF, '%', '!'});
    b.insert(b.end(), wmf.begin(), wmf.end());
    b.insert(b.end(), tif.begin(), tif.end());
    return b;
  };
  const struct {
    bool wmf, tif;
    const char* type;
  } rows[] = {{true, false, "WMF"}, {false, true, "TIF"}, {true, true, "UID"}, {false, false, "UID"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    const std::string given = put("b.eps", eps(row.wmf, row.tif));
    // The path is passed by reference and may come back naming the extracted preview, so given
    // keeps the old name for comparison.
    std::string path = given;
    EXPECT_EQ(qvxExtractEPSheader(pictures.block(), path, "EPS"), row.type);
    if (std::string(row.type) == "UID") {
      EXPECT_EQ(path, given);
      EXPECT_EQ(left(".eph"), 0u);
      continue;
    }
    EXPECT_EQ(fs::path(path).extension(), ".eph");
    EXPECT_EQ(arttest::readBytes(path), row.wmf ? wmf : tif);
    // The later rows expect no .eph in the folder, so the first two must clear theirs.
    fs::remove(path);
  }
  // A preview that runs past the end of the file is no preview.
  Bytes cut = eps(false, true);
  // The header still claims 6 bytes from 37, up to 43, but the file now has 42. The type stays EPS
  // here, unlike the UID for a header with no preview or with two.
  cut.resize(cut.size() - 1);
  std::string path = put("c.eps", cut);
  EXPECT_EQ(qvxExtractEPSheader(pictures.block(), path, "EPS"), "EPS");
  EXPECT_EQ(left(".eph"), 0u);
}

// ---- text EPS -----------------------------------------------------------------------

TEST_F(Previews, PbmtoepsiPreviewBecomesTheSameGif) {
  REQUIRE_PIL();
  // Black at every edge, so that the bounding box is the whole picture.
  std::string pbm = "P1\n13 5\n";
  // Inside the frame a pixel is black where x * y leaves 1 on division by 3, as at (1, 1) and (2,
  // 2). The pattern is not symmetric, so a mirrored copy would not match.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x)
      pbm += (x == 0 || y == 0 || x == 12 || y == 4 || (x * y) % 3 == 1) ? "1 " : "0 ";
  const std::string pbmPath = putText("p.pbm", pbm), epsPath = pictures.dir().file("p.eps");
  ASSERT_EQ(bileveltest::runTool({"pbmtoepsi", pbmPath}, "", epsPath), 0);
  std::string path = epsPath;
  EXPECT_EQ(qvxExtractEPSheader(pictures.block(), path, "EPS"), "GIF");
  ASSERT_TRUE(fs::exists(path)) << "the path of the GIF that was written";
  int32_t w = 0, h = 0, pw = 0, ph = 0;
  std::vector<uint8_t> rgb, want;
  ASSERT_TRUE(bitmaptest::pilRgb(path, w, h, rgb));
  ASSERT_TRUE(bitmaptest::pilRgb(pbmPath, pw, ph, want));
  EXPECT_EQ(w, pw);
  EXPECT_EQ(h, ph);
  EXPECT_EQ(rgb, want);
  EXPECT_EQ(left(".bmp"), 0u);
}

TEST_F(Previews, PreviewDataIsBoundedAndPaddedPerRow) {
  // The numbers after %%BeginPreview are width, height, bits per pixel and line count. Rows follow
  // from width and depth, not from the line breaks: 40 pixels of 1 bit make 5 bytes.
  const std::string head = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 2\n%%EndComments\n";
  // Depth 8 is not converted: the type stays, nothing is left.
  std::string path = putText("d.eps", head + "%%BeginPreview: 40 2 8 2\n% 00\n% 00\n");
  EXPECT_EQ(qvxExtractEPSheader(pictures.block(), path, "EPS"), "EPS");
  EXPECT_EQ(left(".obd") + left(".bmp"), 0u);

  // Row 0 on one line of 5 bytes; row 1 split over two lines; a surplus line
  // and surplus digits after the last row.
  pictures.block().debug = 1;  // keeps the bitmap to look at
  path = putText("r.eps", head + "%%BeginPreview: 40 2 1 4\n% 0102030405\n% a1a2\n% a3a4a5b6b7\n"
                                 "% ffffffffff\n%%EndPreview\n");
  EXPECT_EQ(qvxExtractEPSheader(pictures.block(), path, "EPS"), "GIF");
  const std::string bmpPath = fs::path(path).replace_extension(".bmp");
  const Bytes bmp = arttest::readBytes(bmpPath);
  // A 1-bit bitmap has 14 + 40 header bytes and two palette entries of 4, hence 62; two rows of 8
  // add 16. A shorter file must stop the test here, before its bytes are indexed.
  ASSERT_GE(bmp.size(), 62u + 16u);
  const size_t bits = bmp[10] | (bmp[11] << 8);
  // Bottom row first, each row 8 bytes: 5 of data and 3 zero bytes.
  const Bytes rows(bmp.begin() + bits, bmp.begin() + bits + 16);
  // a1a2 and a3a4a5 join into one row, while b6b7 and the ff line are dropped. The bits are stored
  // as they stand, not inverted.
  EXPECT_EQ(rows, (Bytes{0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}));
}

// ---- TIFF to GIF --------------------------------------------------------------------

TEST_F(Previews, TiffToGifMatchesPil) {
  REQUIRE_PIL();
  // A rowsPerStrip of 0 asks for one strip. Photometric 0 is grey with 0 as white, 1 is grey with
  // 0 as black, 3 is a palette. Strips of 2, 3, 4 or 5 do not divide 11 rows, so the last one is
  // short (3 + 3 + 3 + 2), and at 4 or 1 bits the 19 pixels of a row end inside a byte.
  const struct {
    const char* name;
    bool big;
    uint16_t bits, photometric;
    uint32_t rowsPerStrip;
    bool longArrays;
  } rows[] = {
      {"II 8-bit grey, one strip", false, 8, 1, 0, true},
      {"MM 8-bit inverted grey, strips of 3, SHORT arrays", true, 8, 0, 3, false},
      {"II 4-bit grey, strips of 2, LONG arrays", false, 4, 1, 2, true},
      {"MM 4-bit palette, strips of 4", true, 4, 3, 4, true},
      {"II 1-bit inverted, strips of 5, SHORT arrays", false, 1, 0, 5, false},
      {"MM 1-bit grey, one strip", true, 1, 1, 0, true},
      {"II 8-bit palette, strips of 1", false, 8, 3, 1, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    arttest::TiffSpec s;
    s.bigEndian = row.big;
    s.width = 19;
    s.height = 11;
    s.bits = row.bits;
    s.photometric = row.photometric;
    s.rowsPerStrip = row.rowsPerStrip;
    s.longArrays = row.longArrays;
    const unsigned colours = 1u << row.bits;
    s.rows = arttest::packTiffRows(19, 11, row.bits, bitmaptest::noise(19 * 11, 3, colours));
    // A TIFF colour map lists the reds, then the greens, then the blues. Times 257 puts the same
    // value in both bytes of an entry: green of colour 1 is 127, stored as 0x7F7F. Which byte the
    // converter takes makes no difference here; the next test settles that.
    if (row.photometric == 3)
      for (int channel = 0; channel < 3; ++channel)
        for (unsigned i = 0; i < colours; ++i)
          s.colourMap.push_back(static_cast<uint16_t>(((i * 37 + channel * 90) % 256) * 257));
    const std::string tiff = put("t.tif", arttest::buildTiff(s));
    std::string path = tiff;
    ASSERT_EQ(qvxTIFtoGIF(pictures.block(), path, "TIF"), "GIF");
    EXPECT_EQ(fs::path(path).extension(), ".gif");
    EXPECT_TRUE(fs::exists(tiff)) << "the book's picture stays";
    int32_t w = 0, h = 0, tw = 0, th = 0;
    std::vector<uint8_t> rgb, want;
    ASSERT_TRUE(bitmaptest::pilRgb(path, w, h, rgb));
    ASSERT_TRUE(bitmaptest::pilRgb(tiff, tw, th, want));
    EXPECT_EQ(w, 19);
    EXPECT_EQ(h, 11);
    EXPECT_EQ(rgb, want);
    fs::remove(path);
  }
}

TEST_F(Previews, TiffRefusalsLeaveTheTypeAndPaletteHighBytes) {
  REQUIRE_PIL();
  const auto tiffLayout = [] {
    arttest::TiffSpec s;
    s.bigEndian = true;
    s.width = 4;
    s.height = 2;
    s.bits = 8;
    s.photometric = 3;
    s.rows = {0, 1, 2, 3, 3, 2, 1, 0};
    s.colourMap.assign(3 * 256, 0);
    s.colourMap[0] = 0xFF00;    // red of colour 0: FF
    s.colourMap[256] = 0x00FF;  // green of colour 0: 00
    // Entry 513 is the blue of colour 1. The high byte is what counts, so 0x8001 gives 0x80 and
    // the 0x00FF above gives 0.
    s.colourMap[512 + 1] = 0x8001;
    return s;
  };
  std::string path = put("p.tif", arttest::buildTiff(tiffLayout()));
  ASSERT_EQ(qvxTIFtoGIF(pictures.block(), path, "TIF"), "GIF");
  int32_t w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(bitmaptest::pilRgb(path, w, h, rgb));
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6)),
            (std::vector<uint8_t>{0xFF, 0, 0, 0, 0, 0x80}));
  // The count of .gif files at the end of the test expects none, so this good one has to go.
  fs::remove(path);

  arttest::TiffSpec lzw = tiffLayout(), three = tiffLayout(), wide = tiffLayout();
  lzw.compression = 5;
  three.samples = 3;
  // 4 x 2 pixels of 3 samples need 24 bytes. With its data complete, the picture is refused for
  // its sample count and not for missing bytes.
  three.rows.resize(3 * 8);
  wide.colourMap.assign(3 * 257, 0);  // more colours than a palette holds
  for (const auto* s : {&lzw, &three, &wide}) {
    const std::string given = put("r.tif", arttest::buildTiff(*s));
    path = given;
    EXPECT_EQ(qvxTIFtoGIF(pictures.block(), path, "TIF"), "TIF");
    EXPECT_EQ(path, given);
  }
  EXPECT_EQ(left(".gif"), 0u);
}

// A directory that claims 65527 x 10617 pixels of 8 bits in a file of 122
// bytes: refused at once, not read into 695 MB of zeros.
TEST_F(Previews, TiffClaimingMorePixelsThanItsFileIsRefused) {
  const Bytes claim = {
      0x49, 0x49, 0x2A, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03,
      0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x08, 0x00, 0x00, 0x01,
      0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7, 0xFF, 0xFF, 0xFF, 0x01, 0x01,
      0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x79, 0x29, 0x00, 0x00, 0x02, 0x01,
      0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x03, 0x01,
      0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01,
      0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x11, 0x01,
      0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x15, 0x01,
      0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x17, 0x01,
      0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00,
  };
  const std::string given = put("claim.tif", claim);
  std::string path = given;
  EXPECT_EQ(qvxTIFtoGIF(pictures.block(), path, "TIF"), "TIF");
  EXPECT_EQ(path, given);
  EXPECT_EQ(left(".gif"), 0u);
}

}  // namespace
}  // namespace qvx::artconv
