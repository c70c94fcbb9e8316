// GIF writer: GIF87a with a global colour table and the module's own LZW coder.
#include <new>
#include <vector>

#include "qvx/bitmap/bitmap.h"
#include "qvx/os.h"

namespace qvx::bitmap {
namespace {

// Writes an in-memory bitmap of 1, 4 or 8 bits per pixel as a single-image GIF. gif_w checks the
// description and writes the headers and palette, then lzw pulls pixels from a PixelSource,
// matches strings in a StringTable and pushes codes into a CodeWriter. The CodeWriter only
// remembers a failed write, so finish must come last, to send the remaining bits and report the
// outcome.
constexpr int kHashSize = 17777;
constexpr int kMaxCodes = 4096;

// Packs codes least significant bit first into sub-blocks of 255 bytes.
class CodeWriter {
 public:
  explicit CodeWriter(FILE* out) : out_(out) {}
  void put(unsigned code, int width) {
    // At most 7 bits wait here, so a 12-bit code brings the total to 19 of 32.
    acc_ |= static_cast<uint32_t>(code) << nbits_;
    nbits_ += width;
    while (nbits_ >= 8) {
      byte(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      nbits_ -= 8;
    }
  }
  bool finish() {
    // The last partial byte is padded with zero bits; the zero byte after the blocks ends the
    // image data.
    if (nbits_ > 0) byte(static_cast<uint8_t>(acc_));
    flush();
    return ok_ && fputc(0, out_) != EOF;
  }

 private:
  void byte(uint8_t b) {
    block_[len_++] = b;
    if (len_ == 255) flush();
  }
  void flush() {
    if (len_ == 0) return;
    const uint8_t length = static_cast<uint8_t>(len_);
    if (qvx::os::writeStream(&length, 1, out_) != 1 ||
        qvx::os::writeStream(block_, len_, out_) != len_)
      ok_ = false;
    len_ = 0;
  }
  FILE* out_;
  uint32_t acc_ = 0;
  int nbits_ = 0;
  uint8_t block_[255];
  size_t len_ = 0;
  bool ok_ = true;
};

// The string table: (prefix code, pixel) -> code, open addressing.
struct StringTable {
  std::vector<int32_t> keys = std::vector<int32_t>(kHashSize, -1);
  std::vector<uint16_t> codes = std::vector<uint16_t>(kHashSize, 0);
  void clear() { std::fill(keys.begin(), keys.end(), -1); }
  int slot(int32_t key) const {
    // Fewer than 4096 entries share 17777 slots, so the probe always meets the key or a free slot.
    // Keys are never negative, which leaves -1 to mark free ones.
    int i = static_cast<int>((static_cast<uint32_t>(key) * 2654435761u) % kHashSize);
    while (keys[i] != -1 && keys[i] != key) i = (i + 1) % kHashSize;
    return i;
  }
};

// Walks the pixels from the top row of the picture (the last stored row).
struct PixelSource {
  const GbmDesc& d;
  const uint8_t* data;
  uint32_t stride;
  unsigned at(int32_t row, int32_t x) const {
    const uint8_t* r = data + static_cast<size_t>(d.h - 1 - row) * stride;
    switch (d.bpp) {
      case 8: return r[x];
      case 4: return (x & 1) ? r[x >> 1] & 0xF : r[x >> 1] >> 4;
      default: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    }
  }
};

void lzw(CodeWriter& out, const PixelSource& px, int minSize) {
  StringTable table;
  // With minSize 2, clear is 4, end is 5 and the first string gets 6, at 3 bits.
  const unsigned clearCode = 1u << minSize;
  const unsigned endCode = clearCode + 1;
  int width = minSize + 1;
  unsigned next = endCode + 1;
  bool cleared = false;
  // The width grows once the table's next free code no longer fits it.
  auto emit = [&](unsigned code) {
    // The code goes out at the old width and the change applies from the next one: 3 bits become 4
    // when next is 8.
    out.put(code, width);
    if (cleared) {
      width = minSize + 1;
      cleared = false;
    } else if (next > (1u << width) - 1 && width < 12) {
      ++width;
    }
  };
  emit(clearCode);
  // The code of the string matched so far, -1 only before the first pixel.
  int32_t ent = -1;
  for (int32_t y = 0; y < px.d.h; ++y) {
    for (int32_t x = 0; x < px.d.w; ++x) {
      const unsigned c = px.at(y, x);
      if (ent < 0) {
        ent = static_cast<int32_t>(c);
        continue;
      }
      const int32_t key = (ent << 8) | static_cast<int32_t>(c);
      const int s = table.slot(key);
      if (table.keys[s] == key) {
        ent = table.codes[s];
        continue;
      }
      emit(static_cast<unsigned>(ent));
      if (next < kMaxCodes) {
        table.keys[s] = key;
        table.codes[s] = static_cast<uint16_t>(next++);
      } else {
        // All 4096 codes are taken. The clear code still goes out at 12 bits, and cleared must be
        // set before emit so that the width falls back afterwards.
        table.clear();
        next = endCode + 1;
        cleared = true;
        emit(clearCode);
      }
      ent = static_cast<int32_t>(c);
    }
  }
  if (ent >= 0) emit(static_cast<unsigned>(ent));
  emit(endCode);
}

bool put_u16(FILE* out, int32_t v) { return write_word(out, static_cast<uint16_t>(v)); }

}  // namespace

int gif_w(const char* /*name*/, FILE* out, const GbmDesc* d, const GbmRgb* palette,
          const uint8_t* data) {
  if (d->bpp != 1 && d->bpp != 4 && d->bpp != 8) return kGbmNotSupported;
  if (d->w <= 0 || d->h <= 0 || d->w > 65535 || d->h > 65535) return kGbmBadSize;
  const int entries = 1 << d->bpp;
  // In the flags byte, 0x80 announces a global colour table and 0x11 * (bpp - 1) fills both depth
  // fields: 8 bits give 0xF7.
  bool ok = qvx::os::writeStream("GIF87a", 6, out) == 6 && put_u16(out, d->w) && put_u16(out, d->h) &&
            fputc(0x80 + 0x11 * (d->bpp - 1), out) != EOF && fputc(0, out) != EOF &&
            fputc(0, out) != EOF;
  for (int i = 0; ok && i < entries; ++i)
    ok = fputc(palette[i].r, out) != EOF && fputc(palette[i].g, out) != EOF &&
         fputc(palette[i].b, out) != EOF;
  ok = ok && fputc(0x2C, out) != EOF && put_u16(out, 0) && put_u16(out, 0) && put_u16(out, d->w) &&
       put_u16(out, d->h) && fputc(d->bpp - 1, out) != EOF;
  // GIF needs a code size of at least 2, even for two colours.
  const int minSize = d->bpp == 1 ? 2 : d->bpp;
  ok = ok && fputc(minSize, out) != EOF;
  if (!ok) return kGbmWriteError;
  CodeWriter writer(out);
  try {
    lzw(writer, PixelSource{*d, data, gbm_stride(*d)}, minSize);
  } catch (const std::bad_alloc&) {
    return kGbmNoMemory;
  }
  // Buffered output may fail only when flushed, so success waits for that.
  if (!writer.finish() || fputc(0x3B, out) == EOF || qvx::os::flushStream(out) != 0)
    return kGbmWriteError;
  return kGbmOk;
}

}  // namespace qvx::bitmap
