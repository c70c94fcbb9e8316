// BMP reader: core and extended headers, bitmap arrays, uncompressed, RLE8
// and RLE4 data, every run clipped to the row and the picture.
#include <cstdio>
#include <cstring>
#include <new>

#include "qvx/bitmap/bitmap.h"
#include "qvx/os.h"
#include "qvx/bytes.h"

namespace qvx::bitmap {
namespace {

// Decodes a BMP in three calls sharing one GbmDesc: bmp_rhdr validates the header and fills it,
// bmp_rpal reads the colour table and bmp_rdata the pixels. The header must succeed first, since
// buffers are sized from it and the later calls rely on its depth and offsets. Uncompressed rows
// go straight into the buffer, while RLE bytes pass through a GbmAhead into an RleCanvas that
// clips them. Rows end up bottom first, whichever way the file stores them.
uint32_t le32(const unsigned char* p) { return getLe32(p); }

bool valid_bpp(uint32_t bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24; }

// Size and depth checks shared by both header kinds.
int check_geometry(GbmDesc* d, uint32_t planes, uint32_t bpp) {
  if (d->w <= 0 || d->h == 0) return kGbmBadSize;
  if (planes != 1) return kBmpBadPlanes;
  if (!valid_bpp(bpp)) return kBmpBadBitCount;
  d->bpp = static_cast<int32_t>(bpp);
  if (d->h < 0) {
    // INT32_MIN has no positive counterpart, so negating it would overflow.
    if (d->h == INT32_MIN) return kGbmBadSize;
    d->h = -d->h;
    d->priv.topDown = true;
  }
  // Capping both sides first keeps the 32-bit product in gbm_stride from wrapping: 65535 * 24 fits
  // easily.
  if (d->w > 65535 || d->h > 65535) return kGbmBadSize;
  if (uint64_t{gbm_stride(*d)} * static_cast<uint64_t>(d->h) > kGbmMaxData) return kGbmBadSize;
  return kGbmOk;
}

int read_core(FILE* f, GbmDesc* d) {
  uint16_t w, h, planes, bpp;
  if (!read_word(f, &w) || !read_word(f, &h) || !read_word(f, &planes) || !read_word(f, &bpp))
    return kGbmReadError;
  d->w = w;
  d->h = h;
  return check_geometry(d, planes, bpp);
}

int read_extended(FILE* f, GbmDesc* d) {
  const uint32_t cb = d->priv.cbFix;
  // With cbFix already read, at most 64 - 4 = 60 bytes follow, which fit in rest; the minimum of
  // 16 still covers width, height, planes and depth.
  if (!((cb >= 16 && cb <= 64 && cb % 4 == 0) || cb == 42 || cb == 46)) return kBmpBadCbFix;
  unsigned char rest[64] = {};
  if (qvx::os::readStream(rest, cb - 4, f) != cb - 4) return kGbmReadError;
  d->w = static_cast<int32_t>(le32(rest));
  d->h = static_cast<int32_t>(le32(rest + 4));
  const uint32_t planes = getLe16(rest + 8);
  const uint32_t bpp = getLe16(rest + 10);
  // Fields past the ones the header covers keep their defaults (zeros).
  d->priv.compression = cb >= 20 ? le32(rest + 12) : 0;
  const uint32_t used = cb >= 36 ? le32(rest + 28) : 0;
  if (const int rc = check_geometry(d, planes, bpp); rc != kGbmOk) return rc;
  if (d->priv.compression > 2) return kBmpBadCompression;
  const uint32_t full = d->bpp == 24 ? 0 : 1u << d->bpp;
  // At 8 bits a count of 0 or 300 becomes 256; 16 stays 16.
  d->priv.coloursUsed = (used == 0 || used > full) ? full : used;
  return kGbmOk;
}

}  // namespace

int bmp_rhdr(const char* /*name*/, FILE* f, GbmDesc* d) {
  *d = GbmDesc{};
  uint16_t type;
  d->priv.base = ftell(f);
  if (!read_word(f, &type)) return kGbmReadError;
  // An array header takes 14 bytes, 2 of type and 12 skipped; base moves to the bitmap inside
  // because bmp_rpal counts from it.
  if (type == ('B' | ('A' << 8))) {
    if (fseek(f, 12, SEEK_CUR) != 0) return kGbmReadError;
    d->priv.base = ftell(f);
    if (!read_word(f, &type)) return kGbmReadError;
  }
  if (type != ('B' | ('M' << 8))) return kGbmBadMagic;
  uint32_t size, off, cb;
  uint16_t hx, hy;
  if (!read_dword(f, &size) || !read_word(f, &hx) || !read_word(f, &hy) || !read_dword(f, &off) ||
      !read_dword(f, &cb))
    return kGbmReadError;
  d->priv.offBits = off;
  d->priv.cbFix = cb;
  d->priv.extended = cb != 12;
  if (cb == 12) {
    const int rc = read_core(f, d);
    if (rc == kGbmOk) d->priv.coloursUsed = d->bpp == 24 ? 0 : 1u << d->bpp;
    return rc;
  }
  return read_extended(f, d);
}

int bmp_rpal(FILE* f, const GbmDesc* d, GbmRgb* palette) {
  if (d->bpp == 24) return kGbmOk;
  const int entries = 1 << d->bpp;
  // A 40-byte header puts the table 14 + 40 = 54 bytes past base.
  const long start = d->priv.base + 14 + (d->priv.extended ? d->priv.cbFix : 12);
  const size_t each = d->priv.extended ? 4 : 3;
  // Entries the file cannot supply stay black.
  std::memset(palette, 0, sizeof(GbmRgb) * entries);
  if (fseek(f, start, SEEK_SET) != 0) return kGbmOk;
  for (int i = 0; i < entries; ++i) {
    unsigned char e[4];
    if (qvx::os::readStream(e, each, f) != each) {
      // A table cut short by the end of the file leaves black; a failed
      // read is no picture.
      if (std::feof(f) == 0) return kGbmReadError;
      break;
    }
    palette[i] = GbmRgb{e[2], e[1], e[0]};
  }
  return kGbmOk;
}

namespace {

// Places decoded pixels, dropping whatever falls outside the picture.
struct RleCanvas {
  const GbmDesc& d;
  uint8_t* data;
  uint32_t stride;
  // Both only grow, x apart from its return to 0 at a row end, so put needs no check below zero.
  int64_t x = 0;
  int64_t y = 0;

  bool done() const { return y >= d.h; }
  void put(unsigned value) {
    if (x < d.w && y < d.h) {
      uint8_t* row = data + static_cast<size_t>(y) * stride;
      if (d.bpp == 8) {
        row[x] = static_cast<uint8_t>(value);
      } else {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0xF << shift)) | ((value & 0xF) << shift));
      }
    }
    // Dropped pixels advance x too, so an overlong run stays clipped instead of wrapping into the
    // next row.
    ++x;
  }
};

// One RLE stream; RLE4 runs alternate the two nibbles of their byte.
int read_rle(GbmAhead* a, RleCanvas& c, bool four) {
  for (;;) {
    // Passing the last row ends the picture even without an end code.
    if (c.done()) return kGbmOk;
    const int n = gbm_read_ahead(a);
    const int v = gbm_read_ahead(a);
    if (n < 0 || v < 0) return kGbmReadError;
    if (n > 0) {
      for (int i = 0; i < n; ++i) c.put(four ? ((i & 1) ? v & 0xF : v >> 4) : v);
      continue;
    }
    // A zero count is an escape: 0 ends the row, 1 the bitmap, 2 is a delta, and 3 upwards counts
    // literal pixels.
    if (v == 0) {
      c.x = 0;
      ++c.y;
    } else if (v == 1) {
      return kGbmOk;
    } else if (v == 2) {
      const int dx = gbm_read_ahead(a);
      const int dy = gbm_read_ahead(a);
      if (dx < 0 || dy < 0) return kGbmReadError;
      c.x += dx;
      c.y += dy;
    } else {
      const int bytes = four ? (v + 1) / 2 : v;
      for (int i = 0; i < bytes; ++i) {
        const int b = gbm_read_ahead(a);
        if (b < 0) return kGbmReadError;
        if (four) {
          c.put(b >> 4);
          if (2 * i + 1 < v) c.put(b & 0xF);
        } else {
          c.put(b);
        }
      }
      // Literals fill an even number of bytes: 5 RLE4 pixels take 3, with the last low nibble
      // unused, so one pad byte is skipped.
      if (bytes & 1) gbm_read_ahead(a);
    }
  }
}

}  // namespace

int bmp_rdata(FILE* f, const GbmDesc* d, uint8_t* data) {
  const uint32_t stride = gbm_stride(*d);
  const size_t total = static_cast<size_t>(stride) * static_cast<size_t>(d->h);
  // The offset counts from the start of the file, in a bitmap array too.
  if (fseek(f, static_cast<long>(d->priv.offBits), SEEK_SET) != 0)
    return kGbmReadError;
  int rc = kGbmOk;
  if (d->priv.compression == 0) {
    if (qvx::os::readStream(data, total, f) != total) return kGbmReadError;
  } else {
    const bool four = d->priv.compression == 2;
    if ((four && d->bpp != 4) || (!four && d->bpp != 8)) return kBmpBadCompression;
    // Deltas and early ends leave pixels unwritten, and those must read as 0.
    std::memset(data, 0, total);
    GbmAhead* a = gbm_create_ahead(f);
    if (!a) return kGbmNoMemory;
    RleCanvas canvas{*d, data, stride};
    rc = read_rle(a, canvas, four);
    gbm_destroy_ahead(a);
  }
  // Rows stored top row first are turned round to the usual bottom-up order.
  if (rc == kGbmOk && d->priv.topDown && !gbm_ref_vert(d, data)) rc = kGbmNoMemory;
  return rc;
}

// Swaps rows from both ends inwards through a one-row buffer; of 3 rows the middle one stays.
// Without memory for the buffer it returns false and data is unchanged.
bool gbm_ref_vert(const GbmDesc* d, uint8_t* data) {
  const size_t stride = gbm_stride(*d);
  uint8_t* tmp = new (std::nothrow) uint8_t[stride];
  if (!tmp) return false;
  for (int32_t i = 0, j = d->h - 1; i < j; ++i, --j) {
    std::memcpy(tmp, data + i * stride, stride);
    std::memcpy(data + i * stride, data + j * stride, stride);
    std::memcpy(data + j * stride, tmp, stride);
  }
  delete[] tmp;
  return true;
}

}  // namespace qvx::bitmap
