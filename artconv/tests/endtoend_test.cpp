// The picture converter from picture list to book: BMPs of three depths, a
// GIF, a type without a module and a missing file, and every member read
// back out of the book and decoded by readers of its own format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bilevel_support.h"
#include "qvx/bitmap/bitmap.h"
#include "bmpfixture.h"
#include "pictures.h"
#include "tiffwriter.h"

namespace qvx::artconv {
// The BMP reader, the GIF writer and their byte reads and writes.
using namespace qvx::bitmap;
namespace {

using arttest::Bytes;
using arttest::Message;
using arttest::Pictures;
using bitmaptest::BmpLayout;

uint32_t be32(const Bytes& b, size_t at) {
  // The first byte is widened before its shift because a byte of 0x80 or more moved up by 24 would
  // not fit a signed int. The caller must keep at + 3 inside b.
  return (uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// One directory entry of the book's picture part, with its member's bytes.
struct Member {
  std::string ordinal;  // from the EBCDIC digits
  unsigned type = 0;
  Bytes bytes;
};

// The picture part as docs/book-file.md lays it out: groups of n entries
// (low forms, object data, descriptions), members at their offsets.
std::vector<std::vector<Member>> readPictureDirectory(const Bytes& book) {
  const uint32_t n = be32(book, 4);
  std::vector<std::vector<Member>> groups(3);
  for (uint32_t i = 0; i < 3 * n; ++i) {
    // Entries start at byte 280 and take 16 bytes each: 8 for the ordinal, 4 for type and length,
    // 4 for the offset. Entry 5 sits at 280 + 80 = 360.
    const size_t at = 280 + 16 * size_t{i};
    Member m;
    // 0x40 is the EBCDIC blank that ends a short number, and the low half of a digit's byte is its
    // value: F1 F2 40 gives "12".
    for (size_t k = 0; k < 8 && book[at + k] != 0x40; ++k)
      m.ordinal += static_cast<char>('0' + (book[at + k] & 0x0F));
    // A blank entry has no member. Leaving it out makes the size of a group the count of pictures
    // that reached the book, which the tests check.
    if (m.ordinal.empty()) continue;
    const uint32_t typeLength = be32(book, at + 8), offset = be32(book, at + 12);
    // The top byte is the type, the lower three the length: 0xC9000120 means type 0xC9 and 288
    // bytes.
    m.type = typeLength >> 24;
    m.bytes.assign(book.begin() + offset, book.begin() + offset + (typeLength & 0xFFFFFF));
    groups[i / n].push_back(m);
  }
  return groups;
}

// A P4 file as rows of 1 (black) and 0.
bool readPbm(const std::string& path, std::vector<std::string>& rows) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  unsigned w = 0, h = 0;
  if (!(in >> magic >> w >> h) || magic != "P4") return false;
  // Takes the one white space after the height. The pixel bytes start right behind it, and may
  // themselves look like white space.
  in.get();
  // Set bits become '#' and the rest stay '.', the characters of kOneBit, so that rows compare
  // directly as strings.
  rows.assign(h, std::string(w, '.'));
  const unsigned stride = (w + 7) / 8;
  for (unsigned y = 0; y < h; ++y) {
    std::string row(stride, '\0');
    if (!in.read(row.data(), stride)) return false;
    // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of byte 1.
    for (unsigned x = 0; x < w; ++x)
      if ((static_cast<unsigned char>(row[x / 8]) >> (7 - x % 8)) & 1) rows[y][x] = '#';
  }
  return true;
}

std::string utf16(const std::string& text) {
  std::string out;
  for (char c : text) out += std::string(1, '\0') + c;
  return out;
}

// The right half differs between even and odd rows, so a picture read upside down or shifted by
// one row does not match.
const std::vector<std::string> kOneBit = {
    "##########..........", "#........#.#.#.#.#.#", "#.######.#..........", "#.#....#.#.#.#.#.#.#",
    "#.#.##.#.#..........", "#.#.##.#.#.#.#.#.#.#", "#.#....#.#..........", "#.######.#.#.#.#.#.#",
    "#........#..........", "##########.#.#.#.#.#"};

BmpLayout eightBit() {
  BmpLayout s;
  s.width = 13;
  s.height = 11;
  s.bpp = 8;
  // The casts wrap at 256 (i = 40 gives 280, stored as 24), but the second value is i itself, so
  // no two entries are equal.
  for (int i = 0; i < 256; ++i)
    s.palette.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i)});
  s.pixels = bitmaptest::packRows(s.width, s.height, 8, bitmaptest::noise(13 * 11, 9));
  return s;
}

// Blue rising to the right, green downwards, red fixed.
BmpLayout trueColour() {
  BmpLayout s;
  s.width = 40;
  s.height = 24;
  s.bpp = 24;
  std::vector<uint8_t> bgr;
  // The largest values are 6 * 39 = 234 and 10 * 23 = 230: no byte wraps, and the gradient stays
  // smooth enough for lossy coding to come close to it.
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      bgr.insert(bgr.end(), {static_cast<uint8_t>(6 * x), static_cast<uint8_t>(10 * y), 200});
  s.pixels = bitmaptest::packRows(s.width, s.height, 24, bgr);
  return s;
}

std::vector<uint8_t> rgbOf(const BmpLayout& s) {
  GbmDesc d;
  d.w = s.width;
  d.h = s.height;
  d.bpp = s.bpp;
  return bitmaptest::toRgb(d, s.palette.data(), s.pixels.data());
}

TEST(PicturesEndToEnd, ListToBookAndEveryMemberDecodes) {
  REQUIRE_PIL();
  Pictures pictures;
  const auto put = [&](const std::string& name, const Bytes& bytes) {
    bitmaptest::writeFile(pictures.dir().file(name), bytes);
    return pictures.dir().file(name);
  };
  const BmpLayout eight = eightBit(), deep = trueColour();
  const Bytes gif = arttest::noiseGif(15, 12, 4);
  // p.xyz is written, so only its type stands in the way; gone.bmp gets a path but no file.
  const std::string xyz = put("p.xyz", {1, 2, 3}), missing = pictures.dir().file("gone.bmp");
  // The list gives ordinals in eight digits, while the directory is expected to hold them without
  // leading zeros, hence keys such as "1" in the maps below.
  pictures.pictureList("00000001.BMP," + put("one.bmp", arttest::oneBitBmp(kOneBit)) + ",0,1\n" +
                       "00000002.BMP," + put("eight.bmp", bitmaptest::buildBmp(eight)) + ",0,1\n" +
                       "00000003.BMP," + put("deep.bmp", bitmaptest::buildBmp(deep)) + ",0,1\n" +
                       "00000004.GIF," + put("p.gif", gif) + ",0,1\n" +
                       "00000005.XYZ," + xyz + ",0,1\n" + "00000006.BMP," + missing + ",0,1\n");
  ASSERT_EQ(pictures.run(), 0);
  // A type with no converter says so before the picture is left out.
  const std::vector<Message> expected = {
      {5768, xyz + " XYZ"}, {5766, xyz}, {5806, missing}, {5766, missing}};
  // Order counts here: each picture left out has its reason first (5768 or 5806) and then 5766.
  EXPECT_EQ(pictures.messages(), expected);

  const auto groups = readPictureDirectory(arttest::readBytes(pictures.book()));
  // Pictures 5 and 6 are gone from all three groups. The sizes are asserted because the loops
  // below would pass without checking anything on empty groups.
  ASSERT_EQ(groups[0].size(), 4u);
  ASSERT_EQ(groups[1].size(), 4u);
  ASSERT_EQ(groups[2].size(), 4u);
  const std::string dir = pictures.dir().path();
  const std::map<std::string, std::pair<int, int>> sizes = {
      {"1", {20, 10}}, {"2", {13, 11}}, {"3", {40, 24}}, {"4", {15, 12}}};

  for (const Member& m : groups[0]) {  // IM images
    SCOPED_TRACE("image " + m.ordinal);
    EXPECT_EQ(m.type, 0xC9u);
    bitmaptest::writeFile(dir + "/m.cdp", m.bytes);
    ASSERT_EQ(bileveltest::runTool({QVX_BIN_DIR "/cdp2pbm", dir + "/m.cdp", dir + "/m.pbm"}, "", ""), 0);
    std::vector<std::string> rows;
    ASSERT_TRUE(readPbm(dir + "/m.pbm", rows));
    ASSERT_EQ(rows.size(), static_cast<size_t>(sizes.at(m.ordinal).second));
    // Image rows are padded to whole 32-pixel words, the padding white.
    const size_t width = static_cast<size_t>(sizes.at(m.ordinal).first);
    // Rounds up to a multiple of 32: widths 20, 13 and 15 become 32, and 40 becomes 64.
    EXPECT_EQ(rows[0].size(), (width + 31) / 32 * 32);
    // Picture 1 has only black and white in its source, so its dots must come back exactly; the
    // other images are checked for their size alone.
    if (m.ordinal == "1") {
      for (size_t y = 0; y < rows.size(); ++y) {
        EXPECT_EQ(rows[y].substr(0, width), kOneBit[y]) << y;
        EXPECT_EQ(rows[y].find('#', width), std::string::npos) << y;
      }
    }
  }

  // Pictures of up to 256 colours become GIF objects, the 24-bit one a JPEG. The descriptions
  // below must name the same types.
  const std::map<std::string, std::string> types = {{"1", "gif"}, {"2", "gif"}, {"3", "jpg"}, {"4", "gif"}};
  for (const Member& m : groups[1]) {  // object data
    SCOPED_TRACE("object " + m.ordinal);
    EXPECT_EQ(m.type, 0u);
    if (m.ordinal == "4") {
      EXPECT_EQ(m.bytes, gif) << "a GIF is kept as it stands";
      continue;
    }
    bitmaptest::writeFile(dir + "/m.obd", m.bytes);
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(bitmaptest::pilRgb(dir + "/m.obd", w, h, rgb));
    EXPECT_EQ(w, sizes.at(m.ordinal).first);
    EXPECT_EQ(h, sizes.at(m.ordinal).second);
    if (m.ordinal == "2") {
      EXPECT_EQ(rgb, rgbOf(eight));
    }
    if (m.ordinal == "3") {
      const std::vector<uint8_t> want = rgbOf(deep);
      ASSERT_EQ(rgb.size(), want.size());
      long total = 0;
      for (size_t i = 0; i < rgb.size(); ++i) total += std::abs(rgb[i] - want[i]);
      // JPEG loses detail, so the mean difference per colour value is bounded instead: 40 * 24 * 3
      // = 2880 values may differ by less than 11520 in total.
      EXPECT_LT(static_cast<double>(total) / rgb.size(), 4.0);
    }
    if (m.ordinal == "1") {
      // p counts pixels row by row in a picture 20 wide: p = 25 is row 1, column 5. Red alone is
      // compared, 0 for black and 255 for white.
      for (size_t p = 0; p < rgb.size() / 3; ++p)
        EXPECT_EQ(rgb[3 * p], kOneBit[p / 20][p % 20] == '#' ? 0 : 255) << p;
    }
  }

  for (const Member& m : groups[2]) {  // descriptions, with the size of each object
    const auto [w, h] = sizes.at(m.ordinal);
    // Nothing separates the attributes. Picture 3 reads type="image/jpg"width="40"height="24",
    // with a zero byte before each character.
    EXPECT_EQ(std::string(m.bytes.begin(), m.bytes.end()),
              utf16("type=\"image/" + types.at(m.ordinal) + "\"width=\"" + std::to_string(w) +
                    "\"height=\"" + std::to_string(h) + "\""))
        << m.ordinal;
  }
}

}  // namespace
}  // namespace qvx::artconv

namespace qvx::artconv {
namespace {

// Pictures the probes first turn into something a module reads: a TIFF, a
// text EPS, a binary EPS with a TIFF preview and a GIF listed as unknown.
TEST(PicturesEndToEnd, ProbedPicturesReachTheBookWithTheirSizes) {
  REQUIRE_PIL();
  Pictures pictures;
  const std::string dir = pictures.dir().path();
  const auto put = [&](const std::string& name, const Bytes& bytes) {
    bitmaptest::writeFile(pictures.dir().file(name), bytes);
    return pictures.dir().file(name);
  };
  arttest::TiffSpec s;
  s.bigEndian = true;
  s.width = 21;
  s.height = 9;
  s.bits = 8;
  s.photometric = 3;
  // Nine rows in strips of four give strips of 4, 4 and 1 rows, so the last one is short.
  s.rowsPerStrip = 4;
  s.rows = arttest::packTiffRows(21, 9, 8, bitmaptest::noise(21 * 9, 11));
  // As 53 is odd, i * 53 % 256 takes each value once in 256 steps. TIFF stores all reds, then
  // greens, then blues, so the indexes get 256 different greys, each value in the high byte: i = 5
  // gives 9, stored as 0x0900.
  for (int i = 0; i < 3 * 256; ++i) s.colourMap.push_back(static_cast<uint16_t>((i * 53 % 256) << 8));
  const std::string tiff = put("big.tif", arttest::buildTiff(s));

  std::string pbm = "P1\n10 6\n";
  // A frame with a diagonal from the top left corner; the diagonal makes a mirrored or flipped
  // result differ.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) pbm += (x == 0 || y == 0 || x == 9 || y == 5 || x == y) ? "1 " : "0 ";
  const std::string pbmPath = put("t.pbm", Bytes(pbm.begin(), pbm.end()));
  const std::string textEps = pictures.dir().file("t.eps");
  ASSERT_EQ(bileveltest::runTool({"pbmtoepsi", pbmPath}, "", textEps), 0);

  arttest::TiffSpec p = s;
  p.bigEndian = false;
  p.width = 12;
  p.height = 10;
  p.rowsPerStrip = 0;
  p.rows = arttest::packTiffRows(12, 10, 8, bitmaptest::noise(120, 12));
  const Bytes preview = arttest::buildTiff(p);
  Bytes binary = {0xC5, 0xD0, 0xD3, 0xC6};
  // Six little-endian words: PostScript at 30 with length 0, no metafile, then the TIFF at 30 with
  // its length. Both start at 30 because the header takes 4 + 6 * 4 + 2 bytes.
  for (uint32_t v : {30u, 0u, 0u, 0u, 30u, static_cast<uint32_t>(preview.size())})
    for (int k = 0; k < 4; ++k) binary.push_back(static_cast<uint8_t>(v >> (8 * k)));
  binary.insert(binary.end(), {0xFF, 0xFF});
  binary.insert(binary.end(), preview.begin(), preview.end());
  // The preview is also written alone, so that PIL can read it as the expected picture for the
  // binary EPS.
  const std::string previewPath = put("preview.tif", preview);

  const Bytes gif = arttest::noiseGif(14, 8, 6);
  pictures.pictureList("00000001.TIF," + tiff + ",0,1\n" + "00000002.EPS," + textEps + ",0,1\n" +
                       "00000003.EPS," + put("b.eps", binary) + ",0,1\n" + "00000004.UID," +
                       put("u.pic", gif) + ",0,1\n");
  ASSERT_EQ(pictures.run(), 0);
  // Unlike XYZ in the test above, the type UID must bring no message, since the file's content is
  // a GIF.
  EXPECT_EQ(pictures.messages(), std::vector<Message>{});

  const auto groups = readPictureDirectory(arttest::readBytes(pictures.book()));
  ASSERT_EQ(groups[1].size(), 4u);
  ASSERT_EQ(groups[2].size(), 4u);
  const std::map<std::string, std::string> sources = {
      {"1", tiff}, {"2", pbmPath}, {"3", previewPath}, {"4", pictures.dir().file("u.pic")}};
  const std::map<std::string, std::pair<int, int>> sizes = {
      {"1", {21, 9}}, {"2", {10, 6}}, {"3", {12, 10}}, {"4", {14, 8}}};
  for (const Member& m : groups[1]) {  // GIF objects that PIL reads as their sources
    SCOPED_TRACE("object " + m.ordinal);
    bitmaptest::writeFile(dir + "/m.obd", m.bytes);
    ASSERT_EQ(std::string(m.bytes.begin(), m.bytes.begin() + 4), "GIF8");
    int32_t w = 0, h = 0, sw = 0, sh = 0;
    std::vector<uint8_t> rgb, want;
    ASSERT_TRUE(bitmaptest::pilRgb(dir + "/m.obd", w, h, rgb));
    ASSERT_TRUE(bitmaptest::pilRgb(sources.at(m.ordinal), sw, sh, want));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(sw, sh));
    EXPECT_EQ(rgb, want);
  }
  for (const Member& m : groups[2]) {
    const auto [w, h] = sizes.at(m.ordinal);
    EXPECT_EQ(std::string(m.bytes.begin(), m.bytes.end()),
              utf16("type=\"image/gif\"width=\"" + std::to_string(w) + "\"height=\"" +
                    std::to_string(h) + "\""))
        << m.ordinal;
  }
  EXPECT_TRUE(std::filesystem::exists(tiff));
  // The files this test writes here have other endings, its GIF being u.pic, so a match points to
  // a working file the run did not remove.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string ext = e.path().extension();
    EXPECT_TRUE(ext != ".eph" && ext != ".bmp" && ext != ".gif") << e.path();
  }
}

}  // namespace
}  // namespace qvx::artconv
