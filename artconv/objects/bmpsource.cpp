// The BMP source of the JPEG path: headers, colour map, the whole image
// preloaded, rows expanded to RGB.
#include "bmpsource.h"

#include <jpeglib.h>
#include <jerror.h>

#include "qvx/bitmap/bitmap.h"
#include "qvx/os.h"

namespace qvx::artconv {
// The BMP reader, the GIF writer and their byte reads and writes.
using namespace qvx::bitmap;
namespace {

// Reads a BMP strictly forward from its first byte and hands out RGB rows from memory.
// start_input_bmp checks the headers, fixes the geometry, loads the colour map, skips to the pixel
// offset and preloads the stored rows; get_row then converts one row per call, and
// finish_input_bmp frees the pixels. The consumed count ties these steps together: it tells how
// far the headers reach and how many bytes remain before the pixels.
int read_byte(_bmp_source_struct& s, uint32_t& consumed) {
  const int c = getc(s.file);
  if (c != EOF) ++consumed;
  return c;
}

bool read_le(_bmp_source_struct& s, int bytes, uint32_t& value, uint32_t& consumed) {
  value = 0;
  for (int i = 0; i < bytes; ++i) {
    const int c = read_byte(s, consumed);
    if (c == EOF) return false;
    // Low byte first: 'B' (0x42) and 'M' (0x4D) give 0x4D42.
    value |= static_cast<uint32_t>(c) << (8 * i);
  }
  return true;
}

int read_colormap(_bmp_source_struct& s, uint32_t entries, int entrySize, uint32_t& consumed) {
  for (uint32_t i = 0; i < entries; ++i) {
    int bgr[4];
    // The file stores blue, green, red. With 4-byte entries the last byte is read to keep the
    // position right, but not used.
    for (int k = 0; k < entrySize; ++k)
      if ((bgr[k] = read_byte(s, consumed)) == EOF) return JERR_INPUT_EOF;
    s.colormap[i][0] = static_cast<uint8_t>(bgr[2]);
    s.colormap[i][1] = static_cast<uint8_t>(bgr[1]);
    s.colormap[i][2] = static_cast<uint8_t>(bgr[0]);
  }
  return 0;
}

int preload_image(_bmp_source_struct& s) {
  // take_geometry has already held this product to kGbmMaxData, which bounds the allocation.
  s.whole.resize(static_cast<size_t>(s.rowWidth) * s.height);
  if (qvx::os::readStream(s.whole.data(), s.whole.size(), s.file) != s.whole.size()) return JERR_INPUT_EOF;
  return 0;
}

// The zero defaults matter for the 12-byte header, which has none of the later fields: it then
// counts as uncompressed and without density.
struct Header {
  uint32_t size = 0, w = 0, h = 0, planes = 0, bpp = 0, compression = 0;
  uint32_t xppm = 0, yppm = 0, used = 0;
};

int read_headers(_bmp_source_struct& s, Header& hd, uint32_t& offBits, uint32_t& consumed) {
  uint32_t magic = 0, skip = 0;
  if (!read_le(s, 2, magic, consumed)) return JERR_INPUT_EOF;
  if (magic != ('B' | ('M' << 8))) return kBmpSrcNotBmp;
  if (!read_le(s, 4, skip, consumed) || !read_le(s, 4, skip, consumed) ||
      !read_le(s, 4, offBits, consumed) || !read_le(s, 4, hd.size, consumed))
    return JERR_INPUT_EOF;
  const bool ok = hd.size == 12
                      ? read_le(s, 2, hd.w, consumed) && read_le(s, 2, hd.h, consumed) &&
                            read_le(s, 2, hd.planes, consumed) && read_le(s, 2, hd.bpp, consumed)
                  : (hd.size == 40 || hd.size == 64)
                      ? read_le(s, 4, hd.w, consumed) && read_le(s, 4, hd.h, consumed) &&
                            read_le(s, 2, hd.planes, consumed) && read_le(s, 2, hd.bpp, consumed) &&
                            read_le(s, 4, hd.compression, consumed) &&
                            read_le(s, 4, skip, consumed) && read_le(s, 4, hd.xppm, consumed) &&
                            read_le(s, 4, hd.yppm, consumed) && read_le(s, 4, hd.used, consumed)
                      : true;
  // Tested before ok, so an unknown header size is reported as such; the chain above reads nothing
  // for it and yields true.
  if (hd.size != 12 && hd.size != 40 && hd.size != 64) return kBmpSrcBadHeader;
  if (!ok) return JERR_INPUT_EOF;
  // Skips the header fields not used here. After the colour count 50 bytes are consumed, so a
  // 40-byte header leaves 4 and a 64-byte header 28; a 12-byte header leaves none.
  for (uint32_t n = consumed; n < 14 + hd.size; ++n)
    if (read_byte(s, consumed) == EOF) return JERR_INPUT_EOF;
  return 0;
}

// Sets width, height and row width; a top-down file has a negative height.
int take_geometry(_bmp_source_struct& s, const Header& hd) {
  // The fields were read unsigned, so the casts bring back the sign at the width of the header's
  // own field. In 64 bits even the lowest 32-bit height can be negated.
  auto height = static_cast<int64_t>(hd.size == 12 ? static_cast<int16_t>(hd.h)
                                                   : static_cast<int32_t>(hd.h));
  const auto width = static_cast<int64_t>(hd.size == 12 ? static_cast<int16_t>(hd.w)
                                                        : static_cast<int32_t>(hd.w));
  s.topDown = height < 0;
  if (height < 0) height = -height;
  if (width <= 0 || height == 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
    return kGbmBadSize;
  s.width = static_cast<uint32_t>(width);
  s.height = static_cast<uint32_t>(height);
  // Needs bitsPerPixel, which the caller sets first. Width 37 at 24 bits is 888 bits, giving 112
  // bytes: 111 of pixels and 1 of padding.
  s.rowWidth = ((s.width * static_cast<uint32_t>(s.bitsPerPixel) + 31) / 32) * 4;
  if (uint64_t{s.rowWidth} * s.height > kGbmMaxData) return kGbmBadSize;
  return 0;
}

}  // namespace

int start_input_bmp(_bmp_source_struct& s) {
  if (fseek(s.file, 0, SEEK_SET) != 0) return JERR_INPUT_EOF;
  Header hd;
  uint32_t offBits = 0, consumed = 0;
  if (const int rc = read_headers(s, hd, offBits, consumed); rc != 0) return rc;
  if (hd.bpp != 8 && hd.bpp != 24) return kBmpSrcBadDepth;
  if (hd.planes != 1) return kBmpSrcBadPlanes;
  if (hd.compression != 0) return kBmpSrcCompressed;
  s.bitsPerPixel = static_cast<int>(hd.bpp);
  if (const int rc = take_geometry(s, hd); rc != 0) return rc;
  // Dots per metre become whole dots per centimetre: 2835 gives 28. Unless both values are
  // present, the density keeps unit 0.
  if (hd.xppm >= 1 && hd.yppm >= 1) s.density = {2, hd.xppm / 100, hd.yppm / 100};
  if (s.bitsPerPixel == 8) {
    // A colour count of 0 stands for the full 256; the 12-byte header has no count and also gets
    // 256.
    const uint32_t entries = hd.size == 12 ? 256 : (hd.used == 0 ? 256 : hd.used);
    if (entries > 256) return kBmpSrcColourMap;
    if (const int rc = read_colormap(s, entries, hd.size == 12 ? 3 : 4, consumed); rc != 0)
      return rc;
  }
  // The source does not seek back here, so pixels that start before the bytes already read cannot
  // be reached.
  if (offBits < consumed) return kBmpSrcBadHeader;
  while (consumed < offBits)
    if (read_byte(s, consumed) == EOF) return JERR_INPUT_EOF;
  return preload_image(s);
}

bool get_row(_bmp_source_struct& s, uint8_t* rgb) {
  // Ends the picture after height rows and keeps the row index inside the preloaded data.
  if (s.currentRow >= s.height) return false;
  // Stored rows come bottom row first unless the file is top-down.
  const uint32_t stored = s.topDown ? s.currentRow : s.height - 1 - s.currentRow;
  const uint8_t* in = s.whole.data() + static_cast<size_t>(stored) * s.rowWidth;
  for (uint32_t x = 0; x < s.width; ++x) {
    if (s.bitsPerPixel == 8) {  // the colour map
      // The map has 256 entries, so each byte value is a valid index; entries the file did not
      // supply stay black.
      const uint8_t* c = s.colormap[in[x]];
      rgb[3 * x] = c[0], rgb[3 * x + 1] = c[1], rgb[3 * x + 2] = c[2];
    } else {  // blue, green, red
      rgb[3 * x] = in[3 * x + 2], rgb[3 * x + 1] = in[3 * x + 1], rgb[3 * x + 2] = in[3 * x];
    }
  }
  ++s.currentRow;
  return true;
}

// Swapping with an empty vector gives the memory back, which clear need not do. No row may be
// requested afterwards.
void finish_input_bmp(_bmp_source_struct& s) { std::vector<uint8_t>().swap(s.whole); }

}  // namespace qvx::artconv
