// The TIFF reader of the picture converter and the conversion to GIF.
#include "tifgif.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "filters/byteorder.h"
#include "ground/stream.h"
#include "qvx/os.h"
#include "workname.h"

namespace qvx::artconv {
// The BMP reader, the GIF writer and their byte reads and writes.
using namespace qvx::bitmap;
namespace {

constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;

bool readValue(FILE* file, size_t size, int order, uint32_t& value) {
  unsigned char b[4];
  if (qvx::os::readStream(b, size, file) != size) return false;
  value = ulFieldInOrder(b, size, order);
  return true;
}

bool seekTo(FILE* file, uint32_t offset) {
  return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
}

// One directory entry: its value field kept raw, as arrays of up to four
// bytes are held in it.
struct Entry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  unsigned char field[4] = {};

  size_t valueSize() const { return type == kShort ? 2 : 4; }
  uint32_t value(int order) const { return ulFieldInOrder(field, valueSize(), order); }
};

bool readEntry(FILE* file, int order, Entry& e) {
  unsigned char b[12];
  if (qvx::os::readStream(b, sizeof b, file) != sizeof b) return false;
  e.tag = static_cast<uint16_t>(ulFieldInOrder(b, 2, order));
  e.type = static_cast<uint16_t>(ulFieldInOrder(b + 2, 2, order));
  e.count = ulFieldInOrder(b + 4, 4, order);
  std::memcpy(e.field, b + 8, 4);
  return true;
}

// The values of an array entry of SHORT or LONG values, read in place or at
// the offset its field gives. Returns to the directory afterwards.
bool readArray(FILE* file, int order, const Entry& e, std::vector<uint32_t>& values) {
  const size_t size = e.valueSize();
  values.clear();
  if (e.count * size <= 4) {
    for (uint32_t i = 0; i < e.count; ++i)
      values.push_back(ulFieldInOrder(e.field + i * size, size, order));
    return true;
  }
  const long back = std::ftell(file);
  if (back < 0 || !seekTo(file, ulFieldInOrder(e.field, 4, order))) return false;
  for (uint32_t i = 0; i < e.count; ++i) {
    uint32_t v;
    if (!readValue(file, size, order, v)) return false;
    values.push_back(v);
  }
  return std::fseek(file, back, SEEK_SET) == 0;
}

bool skippedTag(uint16_t tag) {
  switch (tag) {
    case 269: case 270: case 271: case 272: case 282: case 283: case 285:
    case 296: case 297: case 305: case 306: case 315: case 316:
      return true;
    default:
      return false;
  }
}

// Takes one entry into the description; false when it is not supported.
bool takeEntry(FILE* file, const Entry& e, TiffDesc& t, std::vector<uint32_t>& offsets,
               std::vector<uint32_t>& counts) {
  if (skippedTag(e.tag)) return true;
  const bool shortOrLong = e.type == kShort || e.type == kLong;
  const uint32_t v = e.value(t.order);
  switch (e.tag) {
    case 254: case 278:
      return shortOrLong;
    case 256: t.width = v; return shortOrLong;
    case 257: t.length = v; return shortOrLong;
    case 273: return shortOrLong && e.count > 0 && readArray(file, t.order, e, offsets);
    case 279: return shortOrLong && e.count > 0 && readArray(file, t.order, e, counts);
    default: break;
  }
  if (e.type != kShort) return false;
  switch (e.tag) {
    case 258: t.bits = v; return v == 1 || v == 4 || v == 8;
    case 259: return v == 1;
    case 262: t.photometric = v; return v == 0 || v == 1 || v == 3;
    case 274: return v == 1;
    case 277: return v == 1;
    case 320:
      // More than 256 colours cannot be a palette of at most 8 bits.
      t.colourMapCount = e.count;
      t.colourMapOffset = ulFieldInOrder(e.field, 4, t.order);
      return e.count % 3 == 0 && e.count / 3 <= 256;
    default:
      return false;
  }
}

// Largest picture converted; a GIF holds no more than 65535 by 65535.
bool sizeSupported(const TiffDesc& t) {
  return t.width > 0 && t.length > 0 && t.width <= 65535 && t.length <= 65535;
}

// An uncompressed picture's pixels are in its file: a directory that
// claims more than the whole file holds is damaged, and taking it at its
// word would fill gigabytes of zeros for a file of a few bytes.
bool pixelsFitFile(FILE* file, const TiffDesc& t) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return false;
  const uint64_t packed = (uint64_t{t.width} * t.bits + 7) / 8 * t.length;
  return packed <= static_cast<uint64_t>(info.st_size);
}

bool isTemporaryPreview(const bldginit& block, const std::string& path) {
  const std::string dir = block.szWorkDir != nullptr ? block.szWorkDir : "";
  const size_t ext = std::strlen(kExtPreview);
  return !dir.empty() && path.compare(0, dir.size(), dir) == 0 && path.size() > ext &&
         path.compare(path.size() - ext, ext, kExtPreview) == 0;
}

}  // namespace

bool readTiffDesc(FILE* file, TiffDesc& t) {
  t = TiffDesc{};
  unsigned char head[4];
  if (qvx::os::readStream(head, 4, file) != 4) return false;
  if (std::memcmp(head, "II\x2A\0", 4) == 0) {
    t.order = kHostOrderData;
  } else if (std::memcmp(head, "MM\0\x2A", 4) == 0) {
    t.order = kBigEndianData;
  } else {
    return false;
  }
  uint32_t offset = 0, entries = 0;
  if (!readValue(file, 4, t.order, offset) || !seekTo(file, offset) ||
      !readValue(file, 2, t.order, entries))
    return false;
  std::vector<uint32_t> offsets, counts;
  for (uint32_t i = 0; i < entries; ++i) {
    Entry e;
    if (!readEntry(file, t.order, e) || !takeEntry(file, e, t, offsets, counts)) return false;
  }
  t.stripOffsets = std::move(offsets);
  t.stripByteCounts = std::move(counts);
  if (!sizeSupported(t) || !pixelsFitFile(file, t) || t.stripOffsets.empty() ||
      t.photometric > 3)
    return false;
  // Several strips need their byte counts to be found; one strip holds it all.
  if (t.stripOffsets.size() > 1 && t.stripByteCounts.size() < t.stripOffsets.size()) return false;
  return t.photometric != 3 || t.colourMapCount > 0;
}

int qvxBldGtif_rpal(FILE* file, uint32_t photometric, uint32_t bits, uint32_t mapOffset,
                    uint32_t mapCount, int order, GbmRgb* palette) {
  const uint32_t entries = 1u << bits;
  std::memset(palette, 0, sizeof(GbmRgb) * entries);
  if (photometric == 3) {
    const uint32_t perChannel = std::min(mapCount / 3, entries);
    if (!seekTo(file, mapOffset)) return 1;
    for (int channel = 0; channel < 3; ++channel) {
      for (uint32_t i = 0; i < mapCount / 3; ++i) {
        uint32_t v;
        if (!readValue(file, 2, order, v)) return 1;
        if (i >= perChannel) continue;
        const auto high = static_cast<uint8_t>(v >> 8);
        (channel == 0 ? palette[i].r : channel == 1 ? palette[i].g : palette[i].b) = high;
      }
    }
    return 0;
  }
  const int step = bits == 8 ? 1 : bits == 4 ? 17 : 255;
  for (uint32_t i = 0; i < entries; ++i) {
    const auto grey = static_cast<uint8_t>(photometric == 1 ? i * step : 255 - i * step);
    palette[i] = {grey, grey, grey};
  }
  return 0;
}

int qvxBldGtif_rdata(FILE* file, const TiffDesc& t, std::vector<uint8_t>& data) {
  GbmDesc d;
  d.w = static_cast<int32_t>(t.width);
  d.h = static_cast<int32_t>(t.length);
  d.bpp = static_cast<int32_t>(t.bits);
  const size_t stride = gbm_stride(d);
  const size_t rowBytes = (size_t{t.width} * t.bits + 7) / 8;
  const size_t packed = rowBytes * t.length;
  data.assign(stride * t.length, 0);
  size_t filled = 0;
  for (size_t i = 0; i < t.stripOffsets.size() && filled < packed; ++i) {
    size_t want = packed - filled;
    if (i < t.stripByteCounts.size()) want = std::min<size_t>(want, t.stripByteCounts[i]);
    if (!seekTo(file, t.stripOffsets[i])) break;
    const size_t got = qvx::os::readStream(data.data() + filled, want, file);
    filled += got;
    if (got < want) break;  // the file ends inside this strip
  }
  // Rows move out to their padded places from the last one, so no row is
  // overwritten before it moved; the padding is cleared.
  for (size_t y = t.length; y-- > 0;) {
    std::memmove(data.data() + y * stride, data.data() + y * rowBytes, rowBytes);
    std::memset(data.data() + y * stride + rowBytes, 0, stride - rowBytes);
  }
  return 0;
}

std::string qvxTIFtoGIF(const bldginit& block, std::string& path, const std::string& type) {
  Stream tiffFile(qvx::os::openStream(path.c_str(), "rb"));
  if (!tiffFile) return type;
  TiffDesc t;
  if (!readTiffDesc(tiffFile.get(), t)) return type;
  GbmRgb palette[256];
  std::vector<uint8_t> data;
  if (qvxBldGtif_rpal(tiffFile.get(), t.photometric, t.bits, t.colourMapOffset,
                      t.colourMapCount, t.order, palette) != 0)
    return type;
  qvxBldGtif_rdata(tiffFile.get(), t, data);
  tiffFile.reset();  // closed in every case, debug or not

  GbmDesc d;
  d.w = static_cast<int32_t>(t.width);
  d.h = static_cast<int32_t>(t.length);
  d.bpp = static_cast<int32_t>(t.bits);
  gbm_ref_vert(&d, data.data());
  std::string base;
  FILE* gif = createWorkFile(block, kExtGif, base);
  if (gif == nullptr) return type;
  const std::string gifPath = base + kExtGif;
  const bool written = gif_w(gifPath.c_str(), gif, &d, palette, data.data()) == kGbmOk;
  if (qvx::os::closeStream(gif) != 0 || !written) {
    qvx::os::removeFile(gifPath.c_str());
    return type;
  }
  if (block.debug != 1 && isTemporaryPreview(block, path)) qvx::os::removeFile(path.c_str());
  path = gifPath;
  return "GIF";
}

}  // namespace qvx::artconv
