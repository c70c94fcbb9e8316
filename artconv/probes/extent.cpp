// The extent probes of GIF, PNG, TIFF and JPEG files and the choice of probe
// by type.
#include "extent.h"

#include <cctype>
#include <cstring>
#include <string>

#include "filters/byteorder.h"
#include "qvx/os.h"
#include "qvx/bytes.h"

namespace qvx::artconv {
namespace {

// Set by noteShortRead and cleared by qvxlGetObjectExtent, so a probe called directly leaves
// whatever it noted here for later. Each thread has its own flag, so probes running in parallel do
// not mix their results.
thread_local bool tReadFault = false;

bool readExactly(FILE* file, void* buffer, size_t size) {
  if (qvx::os::readStream(buffer, size, file) == size) return true;
  noteShortRead(file);
  return false;
}

// Forward only: a skip never moves the position back.
bool skip(FILE* file, long count) { return count >= 0 && std::fseek(file, count, SEEK_CUR) == 0; }

uint16_t le16(const unsigned char* p) { return getLe16(p); }
uint32_t be32(const unsigned char* p) { return getBe32(p); }

// Returns 1 so that a probe can refuse a file in a single return statement; the sizes are zeroed
// here as well.
int wrongSignature(const char* text, int& units, int32_t& width, int32_t& height) {
  std::printf("%s\n", text);
  units = kUnitsNone;
  width = height = 0;
  return 1;
}

void clear(int& units, int32_t& width, int32_t& height) {
  units = kUnitsNone;
  width = height = 0;
}

// A 16- or 32-bit value of a TIFF in its own byte order.
bool tiffValue(FILE* file, int order, int bits, uint32_t& value) {
  unsigned char b[4];
  // The buffer holds four bytes, so bits must not exceed 32; the callers pass 16 or 32.
  const size_t size = static_cast<size_t>(bits / 8);
  if (!readExactly(file, b, size)) return false;
  value = ulFieldInOrder(b, size, order);
  return true;
}

// The next byte, or EOF.
int nextByte(FILE* file) {
  unsigned char b;
  // EOF is negative, so it cannot be mistaken for a byte value from 0 to 255.
  return readExactly(file, &b, 1) ? b : EOF;
}

// The markers of a JPEG that carry no segment after them.
bool standAlone(int marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8); }

bool startOfFrame(int marker) {
  // 0xC4, 0xC8 and 0xCC lie inside the frame range but are no frame headers: Huffman tables, a
  // reserved code and arithmetic coding conditioning. Taking one for a frame would read table
  // bytes as a size.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the markers after the JFIF segment up to the first frame header.
void jpegFrameSize(FILE* file, int32_t& width, int32_t& height) {
  for (;;) {
    int c = nextByte(file);
    // A marker must start exactly here. Anything else, the end of the file included, ends the walk
    // with width and height still 0.
    if (c != 0xFF) return;
    while (c == 0xFF) c = nextByte(file);  // fill bytes before the code
    if (c == EOF || c == 0xD9) return;
    if (standAlone(c)) continue;
    unsigned char b[2];
    if (!readExactly(file, b, 2)) return;
    // The length counts its own two bytes, which are already read. A segment of length 67
    // therefore has 65 bytes left to skip.
    const int length = getBe16(b);
    if (length < 2) return;  // a length that covers not even itself
    if (startOfFrame(c)) {
      // One byte of sample precision, then height before width, each 16 bits with the high byte
      // first.
      unsigned char frame[5];
      if (!readExactly(file, frame, sizeof frame)) return;
      height = getBe16(frame + 1);
      width = getBe16(frame + 3);
      return;
    }
    if (!skip(file, length - 2)) return;
  }
}

std::string sizeText(const char* name, int32_t value) {
  return std::string(name) + "=\"" + std::to_string(value) + "\"";
}

}  // namespace

void noteShortRead(FILE* file) {
  // Must be called straight after the failed read, while the stream's end-of-file state still
  // belongs to it. A file that is merely cut short is no read fault.
  if (std::feof(file) == 0) tReadFault = true;
}

int lQUIRKstrcmpi(const char* a, const char* b) {
  // With equal lengths established, the comparison below cannot succeed on a mere prefix, such as
  // "TIF" against "TIFF".
  if (std::strlen(a) != std::strlen(b)) return 1;
  return lQUIRKstrnicmp(a, b, std::strlen(a));
}

int lQUIRKstrnicmp(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return 1;
    // The characters matched, so both strings end here; going on would read past their terminators
    // when n is larger than their length.
    if (a[i] == '\0') return 0;
  }
  return 0;
}

int qvxlXyExtentGIF(FILE* file, int& units, int32_t& width, int32_t& height) {
  std::rewind(file);
  clear(units, width, height);
  unsigned char h[13];
  if (!readExactly(file, h, sizeof h) || std::memcmp(h, "GIF", 3) != 0)
    return wrongSignature("the 'gif' does not have a legal GIF signature", units, width, height);
  units = kUnitsPixels;
  // The logical screen size, stored low byte first: bytes 0x80 0x02 give 640.
  width = le16(h + 6);
  height = le16(h + 8);
  if (h[12] != 0) std::printf("W A R N I N G, non-square aspect ratio encountered for GIF\n");
  return 0;
}

int qvxlXyExtentPNG(FILE* file, int& units, int32_t& width, int32_t& height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::rewind(file);
  clear(units, width, height);
  unsigned char h[24];
  if (!readExactly(file, h, sizeof h) || std::memcmp(h, kSignature, 8) != 0)
    return wrongSignature("the 'png' does not have a legal PNG signature", units, width, height);
  units = kUnitsPixels;
  // The header chunk's data starts at 16, after the 8-byte signature and the chunk's length and
  // type. A value above 2147483647 turns negative in the cast, and probeByType then writes no
  // size.
  width = static_cast<int32_t>(be32(h + 16));
  height = static_cast<int32_t>(be32(h + 20));
  return 0;
}

int qvxlXyExtentTIF(FILE* file, int& units, int32_t& width, int32_t& height) {
  std::rewind(file);
  clear(units, width, height);
  unsigned char h[4];
  const bool read = readExactly(file, h, 4);
  int order;
  if (read && std::memcmp(h, "II\x2A\0", 4) == 0) {
    order = kHostOrderData;
  } else if (read && std::memcmp(h, "MM\0\x2A", 4) == 0) {
    order = kBigEndianData;
  } else {
    return wrongSignature("the 'tif' does not have a legal TIF signature", units, width, height);
  }
  units = kUnitsPixels;
  uint32_t offset = 0, count = 0;
  // Failing here leaves the units in pixels but both sizes 0, which probeByType treats as no size.
  if (!tiffValue(file, order, 32, offset) ||
      std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 ||
      !tiffValue(file, order, 16, count))
    return 0;
  // Every entry reads or skips its 12 bytes; a short read ends the walk.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t tag = 0, type = 0, value = 0;
    if (!tiffValue(file, order, 16, tag)) break;
    if (tag != 256 && tag != 257) {
      // The two tag bytes are read, so 10 of the entry's 12 remain.
      if (!skip(file, 10)) break;
      continue;
    }
    // Skips the entry's 4-byte value count.
    if (!tiffValue(file, order, 16, type) || !skip(file, 4)) break;
    // Type 3 is a 16-bit value held in the first half of the 4-byte value field. Reading 32 bits
    // would give 640 in a big-endian file as 0x02800000, so the unused half is skipped separately
    // to stay aligned with the next entry.
    if (!tiffValue(file, order, type == 3 ? 16 : 32, value)) break;
    if (type == 3 && !skip(file, 2)) break;
    (tag == 256 ? width : height) = static_cast<int32_t>(value);
  }
  return 0;
}

int qvxlXyExtentJPG(FILE* file, int& units, int32_t& width, int32_t& height) {
  std::rewind(file);
  clear(units, width, height);
  unsigned char h[4];
  if (!readExactly(file, h, 4) || std::memcmp(h, "\xFF\xD8\xFF\xE0", 4) != 0) {
    wrongSignature("the 'jpg' does not have a legal JPEG/JFIF signature", units, width, height);
    return 0;
  }
  unsigned char app0[14];  // length, "JFIF\0", version, units, two densities
  if (!readExactly(file, app0, sizeof app0) || std::memcmp(app0 + 2, "JFIF", 5) != 0) {
    wrongSignature("the 'jpg' does not have a legal JFIF signature", units, width, height);
    return 0;
  }
  const int length = getBe16(app0);
  units = kUnitsPixels;
  // The 14 bytes read include the length field, so a segment of length 16 leaves 2 to skip before
  // the next marker.
  if (length < 14 || !skip(file, length - 14)) return 0;
  jpegFrameSize(file, width, height);
  return 0;
}

static int probeByType(FILE* file, const char* type, ObjectExtent& extent);

int qvxlGetObjectExtent(FILE* file, const char* type, ObjectExtent& extent, bool* readFault) {
  extent = ObjectExtent{};
  // Cleared before the probe runs, so that a fault from an earlier file is not reported for this
  // one.
  tReadFault = false;
  const int result = probeByType(file, type, extent);
  if (readFault != nullptr) *readFault = tReadFault;
  return result;
}

static int probeByType(FILE* file, const char* type, ObjectExtent& extent) {
  int units = kUnitsNone;
  int32_t width = 0, height = 0;
  int result = 0;
  if (std::strcmp(type, "GIF") == 0) {
    result = qvxlXyExtentGIF(file, units, width, height);
  } else if (lQUIRKstrcmpi(type, "PNG") == 0) {
    result = qvxlXyExtentPNG(file, units, width, height);
  } else if (lQUIRKstrcmpi(type, "TIF") == 0 || lQUIRKstrcmpi(type, "TIFF") == 0) {
    result = qvxlXyExtentTIF(file, units, width, height);
  } else if (lQUIRKstrcmpi(type, "CGM") == 0) {
    result = qvxlXyExtentCGM(file, units, width, height);
  } else if (lQUIRKstrcmpi(type, "JPG") == 0 || lQUIRKstrcmpi(type, "JPEG") == 0) {
    result = qvxlXyExtentJPG(file, units, width, height);
  } else {
    return 0;
  }
  // Both sides are needed: a TIFF walk that ended after the width alone gives no text. A metric
  // CGM size is dropped here too, since its units are not pixels.
  if (units == kUnitsPixels && width > 0 && height > 0) {
    extent.width = sizeText("width", width);
    extent.height = sizeText("height", height);
  }
  return result;
}

}  // namespace qvx::artconv
