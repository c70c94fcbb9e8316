// BMP files from bitmap records, and object data (JPEG or GIF) from BMP files.
#include "bmpobject.h"

#include <cstring>
#include <memory>
#include <vector>

#include "ground/artstate.h"
#include "qvx/bitmap/bitmap.h"
#include "bmpsource.h"
#include "qvx/os.h"

namespace qvx::artconv {
// The BMP reader, the GIF writer and their byte reads and writes.
using namespace qvx::bitmap;
namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// Writes bitmap records as uncompressed BMP files and turns BMP files into JPEG or GIF object
// data. The record side puts out header, palette and rows in one forward pass. The object side
// reads the BMP header first and lets the depth choose the path: 24 bits go through the BMP source
// into libjpeg, other depths through the bitmap module's reader into the GIF writer. Failures
// travel back as codes, copied on the object side into the caller's fault. Rows are padded to 4
// bytes throughout: width 5 at 4 bits is 20 bits, so 4 bytes.
uint32_t stride_of(uint32_t width, uint32_t bits) { return ((width * bits + 31) / 32) * 4; }

// 5-6-5 little-endian words as blue, green, red bytes.
void expand_565_row(const uint8_t* in, uint8_t* out, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x) {
    const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
    const unsigned r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
    // The top bits are repeated below the value so that full intensity stays full: 31 becomes 248
    // | 7 = 255, and a 6-bit 63 becomes 252 | 3 = 255.
    out[3 * x] = static_cast<uint8_t>((b << 3) | (b >> 2));
    out[3 * x + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    out[3 * x + 2] = static_cast<uint8_t>((r << 3) | (r >> 2));
  }
}

bool write_rows(const bldgimage& image, uint32_t bits, FILE* out) {
  const uint32_t inStride = stride_of(image.usWidth, image.usBitCount);
  const uint32_t outStride = stride_of(image.usWidth, bits);
  // Zeroed once and reused. An expanded row touches only its pixel bytes, so its padding stays
  // zero: width 3 fills 9 of 12 bytes.
  std::vector<uint8_t> row(outStride, 0);
  for (uint32_t y = 0; y < image.usHeight; ++y) {
    const uint8_t* in = image.pucImageData + static_cast<size_t>(y) * inStride;
    if (image.usBitCount == 16) {
      expand_565_row(in, row.data(), image.usWidth);
    } else {
      // Here bits equals the record's own depth, so both strides are the same and the copy stays
      // inside the stored row.
      std::memcpy(row.data(), in, outStride);  // padding copied as it stands
    }
    if (qvx::os::writeStream(row.data(), outStride, out) != outStride) return false;
  }
  return true;
}

// Returns the code it stores, so a caller can record and return in one statement; fault may be
// null.
int object_failed(BmpObjectFault* fault, int code, const char* detail = "") {
  if (fault) *fault = BmpObjectFault{code, detail};
  return code;
}

int write_jpeg(FILE* bmp, FILE* out, BmpObjectFault* fault) {
  _bmp_source_struct source;
  source.file = bmp;
  // Must come first: the size and density handed to the compressor are filled in by this call.
  if (const int rc = start_input_bmp(source); rc != 0) return object_failed(fault, rc);
  char message[200] = "";
  const int rc = qvx_jpeg_write_rgb(
      out, source.width, source.height,
      [](void* context, unsigned char* row) -> int {
        // get_row says true for a delivered row, while the compressor expects 0 for it, so the
        // result is turned round.
        return get_row(*static_cast<_bmp_source_struct*>(context), row) ? 0 : 1;
      },
      &source, &source.density, message, sizeof message);
  finish_input_bmp(source);
  if (rc != 0) return object_failed(fault, rc, message);
  return 0;
}

int write_gif(FILE* bmp, const char* name, FILE* out, const GbmDesc& d, BmpObjectFault* fault) {
  // One entry for each possible pixel value: 256 for 8 bits.
  std::vector<GbmRgb> palette(size_t{1} << d.bpp);
  std::vector<uint8_t> data(static_cast<size_t>(gbm_stride(d)) * d.h, 0);
  if (const int rc = bmp_rpal(bmp, &d, palette.data()); rc != 0) return object_failed(fault, rc);
  if (const int rc = bmp_rdata(bmp, &d, data.data()); rc != 0) return object_failed(fault, rc);
  if (const int rc = gif_w(name, out, &d, palette.data(), data.data()); rc != 0)
    return object_failed(fault, rc);
  return 0;
}

}  // namespace

int qvxlLoadBMPfile(const bldgimage& image, FILE* out) {
  // A 16-bit record is written as 24 bits: a BMP of 16 bits would need its
  // own colour masks, and no palette of 2^16 entries is wanted.
  const uint32_t bits = image.usBitCount == 16 ? 24 : image.usBitCount;
  const uint32_t stride = stride_of(image.usWidth, bits);
  // Four bytes for each of 2^bits colours, so 64 bytes at 4 bits.
  const uint32_t palette = bits == 24 ? 0 : 4u << bits;
  const uint32_t imageSize = stride * image.usHeight;
  rewind(out);
  // The chain stops at the first failed write. The 54 bytes are a 14-byte file header and a
  // 40-byte info header; a 4-bit picture of 5 x 2 gives 54 + 64 + 8 = 126 as file size.
  bool ok = qvx::os::writeStream("BM", 2, out) == 2 && write_dword(out, 54 + palette + imageSize) &&
            write_dword(out, 0) && write_dword(out, 54 + palette) && write_dword(out, 40) &&
            write_dword(out, image.usWidth) && write_dword(out, image.usHeight) &&
            write_word(out, 1) && write_word(out, static_cast<uint16_t>(bits)) &&
            write_dword(out, 0) && write_dword(out, imageSize) && write_dword(out, 0) &&
            write_dword(out, 0) && write_dword(out, bits == 24 ? 0 : 1u << bits) &&
            write_dword(out, 0);
  // Reads 2^bits entries, so the record's colour table must be full even when the picture uses
  // fewer colours.
  for (uint32_t i = 0; ok && i < palette / 4; ++i) {
    const _METRGB& c = image.pucColorTable[i];
    const uint8_t entry[4] = {c.bBlue, c.bGreen, c.bRed, 0};
    ok = qvx::os::writeStream(entry, 4, out) == 4;
  }
  // The flush brings out a write error that buffering has hidden so far.
  ok = ok && write_rows(image, bits, out) && qvx::os::flushStream(out) == 0;
  return ok ? kGbmOk : kGbmWriteError;
}

const char* qvxlProcessBMPdata(FILE* bmp, const char* name, std::string& objectBase,
                               BmpObjectFault* fault) {
  // Appended before anything can fail, so the caller holds the object's path after a failure too.
  objectBase += member::kObject;
  GbmDesc d;
  rewind(bmp);
  if (const int header = bmp_rhdr(name, bmp, &d); header != 0) {
    object_failed(fault, header);
    return nullptr;
  }
  const bool jpeg = d.bpp == 24;
  File out(qvx::os::openStream(objectBase.c_str(), "wb"), qvx::os::closeStream);
  if (!out) {
    object_failed(fault, kGbmWriteError);
    return nullptr;
  }
  int rc = jpeg ? write_jpeg(bmp, out.get(), fault) : write_gif(bmp, name, out.get(), d, fault);
  // release keeps the deleter from closing the stream a second time. A close error counts only
  // when the conversion succeeded, so the first fault is kept.
  if (qvx::os::closeStream(out.release()) != 0 && rc == 0) rc = object_failed(fault, kGbmWriteError);
  if (rc != 0) {
    // A short object file must never become a member of the book.
    qvx::os::removeFile(objectBase.c_str());
    return nullptr;
  }
  return jpeg ? "JPG" : "GIF";
}

}  // namespace qvx::artconv
