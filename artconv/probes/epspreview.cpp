// EPS previews taken out as work files the picture filters can read.
#include "epspreview.h"

#include <cstring>
#include <memory>
#include <vector>

#include "ground/artstate.h"
#include "ground/stream.h"
#include "bmpobject.h"
#include "qvx/os.h"
#include "workname.h"
#include "qvx/bytes.h"

namespace qvx::artconv {
namespace {

constexpr unsigned char kBinaryEps[4] = {0xC5, 0xD0, 0xD3, 0xC6};

uint32_t le32(const unsigned char* p) { return getLe32(p); }

bool startsWith(const std::string& line, const char* word) {
  return line.compare(0, std::strlen(word), word) == 0;
}

// Copies length bytes from offset of in to out; false when the file holds
// fewer.
bool copyRange(FILE* in, uint32_t offset, uint32_t length, FILE* out) {
  if (std::fseek(in, static_cast<long>(offset), SEEK_SET) != 0) return false;
  char buffer[16384];
  while (length > 0) {
    const size_t want = std::min<size_t>(length, sizeof buffer);
    if (qvx::os::readStream(buffer, want, in) != want ||
        qvx::os::writeStream(buffer, want, out) != want)
      return false;
    length -= static_cast<uint32_t>(want);
  }
  return true;
}

// The one preview of a binary EPS copied into a ".eph" work file.
std::string binaryPreview(const bldginit& block, FILE* eps, std::string& path,
                          const std::string& type) {
  unsigned char head[28];
  if (qvx::os::readStream(head, sizeof head, eps) != sizeof head) return type;
  const uint32_t metaOffset = le32(head + 12), metaLength = le32(head + 16);
  const uint32_t tiffOffset = le32(head + 20), tiffLength = le32(head + 24);
  if ((metaOffset != 0) == (tiffOffset != 0)) return "UID";
  const bool meta = metaOffset != 0;
  std::string base;
  FILE* out = createWorkFile(block, kExtPreview, base);
  if (out == nullptr) return type;
  const std::string ephPath = base + kExtPreview;
  const bool copied = meta ? copyRange(eps, metaOffset, metaLength, out)
                           : copyRange(eps, tiffOffset, tiffLength, out);
  if (qvx::os::closeStream(out) != 0 || !copied) {
    // A preview cut short is no picture to hand on.
    qvx::os::removeFile(ephPath.c_str());
    return type;
  }
  path = ephPath;
  return meta ? "WMF" : "TIF";
}

// The preview's size from its "%%BeginPreview: w h depth lines" line.
struct PreviewHead {
  int width = 0, height = 0, depth = 0, lines = 0;
};

// The preview comes after the header comments; writers that put it among
// them (without an end-of-comments line) are read as well.
bool findPreview(FILE* eps, PreviewHead& head) {
  std::string line;
  while (readLine(eps, line)) {
    if (startsWith(line, "%%BeginDefaults") || startsWith(line, "%%BeginProlog")) return false;
    if (!startsWith(line, "%%BeginPreview")) continue;
    size_t at = std::strlen("%%BeginPreview");
    while (at < line.size() && (line[at] == ':' || line[at] == ' ' || line[at] == '\t')) ++at;
    return std::sscanf(line.c_str() + at, "%d %d %d %d", &head.width, &head.height, &head.depth,
                       &head.lines) == 4;
  }
  return false;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The preview's rows, top row first, each padded to whole 32-bit words. Data
// past the last row is ignored; a row spread over several lines is padded
// once, at its end.
void readPreviewRows(FILE* eps, const PreviewHead& head, std::vector<uint8_t>& pixels,
                     size_t stride) {
  const size_t rowData = (static_cast<size_t>(head.width) + 7) / 8;
  const size_t rows = static_cast<size_t>(head.height);
  size_t row = 0, column = 0;
  std::string line;
  for (int n = 0; n < head.lines && row < rows && readLine(eps, line); ++n) {
    if (startsWith(line, "%%EndPreview")) break;
    for (size_t i = 1; i + 1 < line.size() && row < rows; i += 2) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i + 1 >= line.size()) break;
      const int hi = hexDigit(line[i]), lo = hexDigit(line[i + 1]);
      if (hi < 0 || lo < 0) break;
      pixels[row * stride + column] = static_cast<uint8_t>(hi * 16 + lo);
      if (++column == rowData) {
        column = 0;
        ++row;
      }
    }
  }
}

}  // namespace

int qvxPreviewToGIF(const bldginit& block, FILE* eps, const std::string& objectBase) {
  PreviewHead head;
  if (!findPreview(eps, head) || head.depth != 1) return 1;
  if (head.width <= 0 || head.height <= 0 || head.width > 65535 || head.height > 65535) return 1;
  const size_t stride = (static_cast<size_t>(head.width) + 31) / 32 * 4;
  std::vector<uint8_t> pixels(stride * static_cast<size_t>(head.height), 0);
  readPreviewRows(eps, head, pixels, stride);
  // Bitmap records hold the bottom row first.
  for (size_t top = 0, bottom = static_cast<size_t>(head.height) - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels.begin() + top * stride, pixels.begin() + (top + 1) * stride,
                     pixels.begin() + bottom * stride);

  static const _METRGB kWhiteBlack[2] = {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}};
  // The record keeps the preview's own width: its rows are already padded to
  // whole words, and the padding must not become white columns of the GIF.
  const bldgimage image{static_cast<uint16_t>(head.width), static_cast<uint16_t>(head.height), 1,
                        nullptr, kWhiteBlack, pixels.data()};
  const std::string bmpPath = objectBase + kExtBitmap;
  FILE* bmp = createExclusive(bmpPath);
  if (bmp == nullptr) return 1;
  const char* objectType = nullptr;
  if (qvxlLoadBMPfile(image, bmp) == 0) {
    std::string base = objectBase;
    objectType = qvxlProcessBMPdata(bmp, bmpPath.c_str(), base);
  }
  qvx::os::closeStream(bmp);
  if (block.debug != 1) qvx::os::removeFile(bmpPath.c_str());
  return objectType != nullptr ? 0 : 1;
}

std::string qvxExtractEPSheader(const bldginit& block, std::string& path,
                                const std::string& type) {
  Stream eps(qvx::os::openStream(path.c_str(), "rb"));
  if (!eps) return type;
  unsigned char head[16];
  if (qvx::os::readStream(head, sizeof head, eps.get()) != sizeof head) return type;
  if (std::memcmp(head, kBinaryEps, 4) == 0) {
    std::rewind(eps.get());
    return binaryPreview(block, eps.get(), path, type);
  }
  if (std::memcmp(head, "%!PS-Adobe", 10) != 0) return type;
  std::rewind(eps.get());
  // The object file reserves the name; the converter then writes it.
  std::string base;
  FILE* reserved = createWorkFile(block, kExtObject, base);
  if (reserved == nullptr) return type;
  qvx::os::closeStream(reserved);
  if (qvxPreviewToGIF(block, eps.get(), base) != 0) {
    qvx::os::removeFile((base + kExtObject).c_str());
    return type;
  }
  // The GIF that was written, not the preview name that never was.
  path = base + kExtObject;
  return "GIF";
}

}  // namespace qvx::artconv
