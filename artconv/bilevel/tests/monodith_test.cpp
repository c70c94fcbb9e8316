// monodith: the IM image's fields, the raster read back by the test decoder,
// the palette and dithering rules, width limits and the stream's one owner.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "imread.h"
#include "qvx/artbilevel/monodith.h"
#include "qvx/os.h"

namespace qvx::artconv {
namespace {

// An output stream that keeps what it is given, may refuse bytes past a
// limit, and counts how often it is closed.
struct Sink {
  std::vector<uint8_t> bytes;
  // The highest total that bytes may reach; the default is too large for any write to exceed.
  size_t limit = SIZE_MAX;
  int closes = 0;
  FILE* open(bool buffered = true) {
    cookie_io_functions_t io{};
    io.write = [](void* c, const char* data, size_t size) -> ssize_t {
      auto* s = static_cast<Sink*>(c);
      // A piece that would cross the limit is refused whole, so bytes holds complete pieces only.
      // With limit 20 and 15 bytes kept, a piece of 5 still fits and one of 6 is refused.
      if (s->bytes.size() + size > s->limit) return -1;
      s->bytes.insert(s->bytes.end(), data, data + size);
      return static_cast<ssize_t>(size);
    };
    io.close = [](void* c) {
      ++static_cast<Sink*>(c)->closes;
      return 0;
    };
    // The sink itself is the cookie, so it must stay in place and outlive the stream.
    FILE* f = fopencookie(this, "wb", io);
    // The buffering mode has to be set before the first write. Without a buffer, a refused write
    // shows at the write call itself instead of at a later flush.
    if (!buffered) setvbuf(f, nullptr, _IONBF, 0);
    return f;
  }
};

// A bitmap with its own storage.
struct Bitmap {
  // The pointers set by the constructor lead into table and rows. Neither vector may be resized
  // afterwards, and a copied Bitmap would still point at the storage of its source.
  bldgimage image{};
  std::vector<_METRGB> table;
  std::vector<uint8_t> rows;
  Bitmap(uint16_t w, uint16_t h, uint16_t bits, std::vector<_METRGB> colours, size_t stride)
      : table(std::move(colours)), rows(stride * h, 0) {
    image.usWidth = w;
    image.usHeight = h;
    image.usBitCount = bits;
    image.pucColorTable = table.empty() ? nullptr : table.data();
    image.pucImageData = rows.data();
  }
};

constexpr _METRGB kBlack{0, 0, 0}, kWhite{255, 255, 255}, kGrey{128, 128, 128};

// Bytes in a 1-bit row rounded up to whole 32-bit units: width 40 gives 71 / 32 = 2 units, so 8
// bytes; width 13 gives 4.
uint32_t stride1(uint32_t w) { return (w + 31) / 32 * 4; }

// Runs monodith into a sink and reads the image back.
faxread::ImImage convert(const Bitmap& b, int expected = kMonoDone) {
  Sink sink;
  EXPECT_EQ(monodith(nullptr, b.image, sink.open()), expected);
  EXPECT_EQ(sink.closes, 1);
  // The stream is buffered, so bytes is complete only once monodith has closed it; reading the
  // image back has to come after the call.
  return faxread::readImImage(sink.bytes);
}

// Pixel (x, y) of the decoded image, y = 0 the top row.
int pixel(const faxread::ImImage& im, unsigned x, unsigned y) { return im.picture.rows[y][x]; }

TEST(MonodithFields, IdentifiersLengthsDescriptorAndLastFlags) {
  Bitmap b(40, 3, 1, {kWhite, kBlack}, stride1(40));
  faxread::ImImage im = convert(b);
  ASSERT_TRUE(im.error.empty()) << im.error;
  ASSERT_EQ(im.fields.size(), 5u);
  const uint32_t ids[] = {0xD3A87B, 0xD3A77B, 0xD3A67B, 0xD3EE7B, 0xD3A97B};
  // These lengths are 8 more than the data they cover: the two descriptors checked below hold 24
  // bytes each. The 0 marks the raster field, whose length depends on the coding and is not
  // compared.
  const uint16_t lengths[] = {8, 32, 32, 0, 8};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(im.fields[i].identifier, ids[i]) << i;
    if (lengths[i]) {
      EXPECT_EQ(im.fields[i].length, lengths[i]) << i;
    }
    EXPECT_EQ(im.fields[i].flags, i == 3 ? 0x40 : 0x00) << i;
  }
  EXPECT_EQ(im.fields[1].data,
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0x2D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03,
                                  0xE8, 0x03, 0xE8, 0xFF, 0xFF}));
  // The size sits near the end as big-endian pairs: 0x0040 is the padded width 64 for 40 pixels,
  // and 0x0003 the height.
  EXPECT_EQ(im.fields[2].data,
            (std::vector<uint8_t>{0x01, 0x01, 0x00, 0x64, 0x00, 0x64, 0, 0, 0, 0, 0, 0, 0, 0, 0x09,
                                  0x60, 0x09, 0x60, 0x00, 0x40, 0x00, 0x03, 0x01, 0x00}));
  EXPECT_EQ(im.width, 64u);
  EXPECT_EQ(im.height, 3u);
  EXPECT_EQ(im.picture.endCodes, 6u);
}

TEST(MonodithFields, CodeBeyond32000BytesIsCutIntoSeveralRasterFields) {
  const uint16_t w = 1024, h = 600;
  Bitmap b(w, h, 1, {kWhite, kBlack}, stride1(w));
  uint32_t seed = 5;
  // Noise hardly compresses, so the code stays near the raw 1024 / 8 * 600 = 76800 bytes and needs
  // more than two fields of 32000. The fixed seed makes each run code the same picture.
  for (uint8_t& byte : b.rows) byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  faxread::ImImage im = convert(b);
  ASSERT_TRUE(im.error.empty()) << im.error;
  std::vector<const faxread::Field*> raster;
  for (const auto& f : im.fields)
    if (f.identifier == 0xD3EE7B) raster.push_back(&f);
  // This has to stop the test on failure, because raster.back() below needs a non-empty list.
  ASSERT_GE(raster.size(), 3u);
  // encodeRaster writes a field when the encoder reports its output full, so every field before
  // the last carries exactly 32000 bytes and no flag. What remains is written by convert with the
  // last flag.
  for (size_t i = 0; i + 1 < raster.size(); ++i) {
    EXPECT_EQ(raster[i]->data.size(), 32000u);
    EXPECT_EQ(raster[i]->flags, 0x00);
  }
  EXPECT_EQ(raster.back()->flags, 0x40);
  EXPECT_LE(raster.back()->data.size(), 32000u);
  // Copied bits, the last stored row on top.
  for (unsigned y = 0; y < h; y += 97)
    for (unsigned x = 0; x < w; ++x)
      ASSERT_EQ(pixel(im, x, y), (b.rows[(h - 1 - y) * stride1(w) + x / 8] >> (7 - x % 8)) & 1);
}

TEST(MonodithPalette, OneBitRowsAreCopiedOrInvertedWithWhitePadding) {
  struct Case {
    const char* what;
    _METRGB entry0, entry1;
    int invert;
  };
  for (Case c : {Case{"entry 0 black", kBlack, kWhite, 1}, Case{"entry 0 white", kWhite, kBlack, 0},
                 Case{"equal entries", kGrey, kGrey, 1}}) {
    SCOPED_TRACE(c.what);
    const uint16_t w = 13, h = 2;
    Bitmap b(w, h, 1, {c.entry0, c.entry1}, stride1(w));
    b.rows[0] = 0xA5;  // stored first: the bottom row
    b.rows[1] = 0xF0;
    b.rows[4] = 0x3C;  // the top row
    // Only the top five bits of a row's second byte are pixels. The low three are set here, and in
    // the bottom row's 0xF0 once inverted, so padding that was not cleared to white would show as
    // black in either case.
    b.rows[5] = 0x0F;
    faxread::ImImage im = convert(b);
    ASSERT_TRUE(im.error.empty()) << im.error;
    ASSERT_EQ(im.width, 32u);
    for (unsigned y = 0; y < h; ++y)
      for (unsigned x = 0; x < 32; ++x) {
        const uint8_t* row = b.rows.data() + (h - 1 - y) * 4;
        // A decoded 1 is black, so a palette whose entry 0 is black needs its bits flipped. The
        // flip stops at the width: columns 13 to 31 stay 0 in every case.
        int want = x < w ? ((row[x / 8] >> (7 - x % 8)) & 1) ^ c.invert : 0;
        EXPECT_EQ(pixel(im, x, y), want) << "x " << x << " y " << y;
      }
  }
}

TEST(MonodithDither, FourBitByteHoldsTheLeftPixelInItsHighNibble) {
  std::vector<_METRGB> table(16, kGrey);
  table[0] = kBlack;
  table[15] = kWhite;
  Bitmap b(2, 1, 4, table, 4);
  b.rows[0] = 0x0F;  // black, then white
  faxread::ImImage im = convert(b);
  ASSERT_TRUE(im.error.empty()) << im.error;
  // Taking the nibbles in the other order would give 0 and then 1, so this pair of checks tells
  // the two apart.
  EXPECT_EQ(pixel(im, 0, 0), 1);
  EXPECT_EQ(pixel(im, 1, 0), 0);
}

TEST(MonodithDither, FlatGrey128Over6By3GivesTheDiffusedPattern) {
  std::vector<_METRGB> greys;
  for (int i = 0; i < 256; ++i) greys.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
  Bitmap b(6, 3, 8, greys, 8);
  std::fill(b.rows.begin(), b.rows.end(), 128);
  faxread::ImImage im = convert(b);
  ASSERT_TRUE(im.error.empty()) << im.error;
  // Worked out by hand from the diffusion rules, rows in storage order:
  // row 0: 255 255 0 255 0 255; row 1: 255 0 255 0 255 0; row 2 (thresholded
  // only, after the spread of row 1): 255 255 255 0 0 0. Top of the image = row 2.
  const int expected[3][6] = {{0, 0, 0, 1, 1, 1}, {0, 1, 0, 1, 0, 1}, {0, 0, 1, 0, 1, 0}};
  // Grey 255 reads back as 0 and grey 0 as 1, so storage row 0 (255 255 0 255 0 255) is the last
  // expected row, 0 0 1 0 1 0. Columns 6 to 31 are padding.
  for (unsigned y = 0; y < 3; ++y)
    for (unsigned x = 0; x < 32; ++x)
      EXPECT_EQ(pixel(im, x, y), x < 6 ? expected[y][x] : 0) << "x " << x << " y " << y;
}

TEST(MonodithDither, EightBitPictureWithAllGreens255IsWhite) {
  std::vector<_METRGB> table;
  // The outer components run against each other and always add up to 255, so a grey that also
  // weighed them in would fall below 255 and could leave black pixels.
  for (int i = 0; i < 256; ++i) table.push_back({uint8_t(i), 255, uint8_t(255 - i)});
  Bitmap b(50, 7, 8, table, 52);
  // As 37 is odd, 256 consecutive bytes take every index once; the 52 * 7 = 364 stored bytes
  // therefore run through the whole table.
  for (size_t i = 0; i < b.rows.size(); ++i) b.rows[i] = static_cast<uint8_t>(i * 37);
  faxread::ImImage im = convert(b);
  ASSERT_TRUE(im.error.empty()) << im.error;
  for (const auto& row : im.picture.rows)
    for (uint8_t p : row) ASSERT_EQ(p, 0);
}

TEST(MonodithLimits, Width4095IsAcceptedAnd4096LeavesTheStreamUntouched) {
  Bitmap ok(4095, 2, 1, {kWhite, kBlack}, stride1(4095));
  ok.rows[0] = 0x80;
  faxread::ImImage im = convert(ok);
  ASSERT_TRUE(im.error.empty()) << im.error;
  // The padded width is (4095 + 31) / 32 * 32 = 4096.
  EXPECT_EQ(im.width, 4096u);
  // The bit was set in the row stored first, which is the bottom one, y = 1.
  EXPECT_EQ(pixel(im, 0, 1), 1);

  Bitmap wide(4096, 2, 1, {kWhite, kBlack}, stride1(4096));
  Sink sink;
  EXPECT_EQ(monodith(nullptr, wide.image, sink.open()), kMonoTooWide);
  EXPECT_TRUE(sink.bytes.empty());
  EXPECT_EQ(sink.closes, 1);
  // The width is checked before the stream, so a missing stream does not change this result.
  EXPECT_EQ(monodith(nullptr, wide.image, nullptr), kMonoTooWide);
}

TEST(MonodithLimits, FailuresWriteNothingAndCloseTheStreamOnce) {
  Bitmap deep(10, 2, 32, {}, 40);
  Sink sink;
  // convert dithers before it writes the head, so a depth that dither refuses leaves the stream
  // empty.
  EXPECT_EQ(monodith(nullptr, deep.image, sink.open()), kMonoFailed);
  EXPECT_TRUE(sink.bytes.empty());
  EXPECT_EQ(sink.closes, 1);
  EXPECT_EQ(monodith(nullptr, deep.image, nullptr), kMonoNoStream);
}

// Fails the n-th allocation (1 = the control block, 2 = the bilevel buffer,
// 3 = the grey buffer).
int failAt = 0, allocations = 0;
void* failingAllocate(size_t size) {
  // The count rises before the comparison, so failAt 0 matches no request and every one is passed
  // on.
  return ++allocations == failAt ? nullptr : defaultMonoMemory().allocate(size);
}
void passRelease(void* block) { defaultMonoMemory().release(block); }

TEST(MonodithLimits, FailedAllocationsGiveTheirResultWithNothingWritten) {
  // The picture has 8 bits per pixel so that dithering asks for the grey buffer, the third
  // allocation.
  std::vector<_METRGB> greys(256, kGrey);
  Bitmap b(20, 4, 8, greys, 20);
  const MonoMemory failing{failingAllocate, passRelease};
  for (auto [n, result] : {std::pair{1, kMonoNoBlock}, {2, kMonoFailed}, {3, kMonoFailed}}) {
    SCOPED_TRACE(n);
    failAt = n;
    // The count has to restart for each case, or n would no longer mean the n-th request of this
    // call.
    allocations = 0;
    Sink sink;
    EXPECT_EQ(monodith(nullptr, b.image, sink.open(), failing), result);
    EXPECT_TRUE(sink.bytes.empty());
    EXPECT_EQ(sink.closes, 1);
  }
  failAt = 0;
}

// The default blocks are the heap wrappers', which the seam's fault hook
// reaches, so a picture build's fault walk reaches them too.
TEST(MonodithLimits, TheSeamsHookRefusesTheDefaultBlocks) {
  std::vector<_METRGB> greys(256, kGrey);
  Bitmap b(20, 4, 8, greys, 20);
  for (auto [n, result] : {std::pair{1ul, kMonoNoBlock}, {2ul, kMonoFailed}, {3ul, kMonoFailed}}) {
    SCOPED_TRACE(n);
    Sink sink;
    qvx::os::failCall(qvx::os::Call::Allocation, n);
    // The stream is opened while the hook is armed. The expected results rely on that not counting
    // as an allocation, so that the first one counted is the control block.
    EXPECT_EQ(monodith(nullptr, b.image, sink.open()), result);
    // Disarmed before the checks, so a fault that is still pending cannot reach later allocations.
    qvx::os::clearFaults();
    EXPECT_TRUE(sink.bytes.empty());
  }
}

TEST(MonodithLimits, ShortWritesGive5908) {
  Bitmap b(40, 3, 1, {kWhite, kBlack}, stride1(40));
  for (size_t limit : {size_t{0}, size_t{20}, size_t{80}, size_t{95}})
    for (bool buffered : {false, true}) {
      SCOPED_TRACE(testing::Message() << limit << (buffered ? " buffered" : " unbuffered"));
      Sink sink;
      sink.limit = limit;
      // With a buffer the refusal may surface only when closing flushes it; closeWith then turns a
      // finished result into kMonoFailed. Without one, the writes themselves report it.
      EXPECT_EQ(monodith(nullptr, b.image, sink.open(buffered)), kMonoFailed);
      EXPECT_EQ(sink.closes, 1);
    }
}

}  // namespace
}  // namespace qvx::artconv
