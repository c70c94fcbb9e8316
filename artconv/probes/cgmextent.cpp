// The extent probe of binary CGM files: the VDC extent of the metafile
// descriptor and the picture descriptor, scaled when the scaling is metric.
#include <cmath>
#include <cstring>

#include "extent.h"
#include "filters/byteorder.h"
#include "qvx/os.h"

namespace qvx::artconv {
namespace {

// Element headers with their parameter length masked off.
constexpr uint32_t kBeginMetafile = 0x0020;
constexpr uint32_t kEndMetafile = 0x0040;
constexpr uint32_t kBeginPictureBody = 0x0080;
constexpr uint32_t kVdcType = 0x1060;
constexpr uint32_t kIntegerPrecision = 0x1080;
constexpr uint32_t kRealPrecision = 0x10A0;
constexpr uint32_t kScalingMode = 0x2020;
constexpr uint32_t kVdcExtent = 0x20C0;
constexpr uint32_t kLongForm = 31;

struct CgmState {
  bool ok = true;            // every read so far succeeded
  bool integerVdc = true;
  int integerBits = 16;
  bool fixedReals = true;
  int realBits = 16;         // of each part of a fixed-point real
  bool metric = false;
  double scale = 1.0;
  double extent[4] = {0, 0, 32767, 32767};
};

class CgmReader {
 public:
  CgmReader(FILE* file, CgmState& state) : file_(file), s_(state) {}

  uint32_t unsignedOf(int bits) {
    bool ok = false;
    const uint32_t v = qvxulQuirkFreadUnSigned(file_, bits, &ok);
    if (!ok) noteShortRead(file_);
    s_.ok = s_.ok && ok;
    return v;
  }
  int32_t signedOf(int bits) {
    bool ok = false;
    const int32_t v = qvxlQuirkFreadSigned(file_, bits, &ok);
    if (!ok) noteShortRead(file_);
    s_.ok = s_.ok && ok;
    return v;
  }
  // A fixed-point real: signed whole part, unsigned fraction of the same width.
  double fixedReal() {
    const int32_t whole = signedOf(s_.realBits);
    const uint32_t fraction = unsignedOf(s_.realBits);
    return whole + fraction / std::ldexp(1.0, s_.realBits);
  }
  double vdc() { return s_.integerVdc ? signedOf(s_.integerBits) : fixedReal(); }

  // Forward over count bytes (rounded up to even); false past the end.
  bool skipEven(long count) {
    return std::fseek(file_, count + (count & 1), SEEK_CUR) == 0;
  }
  // Skips the parameters of an element of the given length field.
  void skipParameters(uint32_t length) {
    if (length != kLongForm) {
      s_.ok = s_.ok && skipEven(length);
      return;
    }
    // Partitions follow until one without the continuation flag; a chain cut
    // by the end of the file stops at the failed read.
    for (;;) {
      const uint32_t partition = unsignedOf(16);
      if (!s_.ok || !skipEven(partition & 0x7FFF)) {
        s_.ok = false;
        return;
      }
      if ((partition & 0x8000) == 0) return;
    }
  }
  long position() const { return std::ftell(file_); }
  // To the end of an element whose values were read; an element shorter
  // than its values is damaged (the walk never goes back).
  void seekTo(long at) {
    s_.ok = s_.ok && at >= position() && std::fseek(file_, at, SEEK_SET) == 0;
  }

 private:
  FILE* file_;
  CgmState& s_;
};

// Reads the parameters of one descriptor element the probe needs.
void readElement(CgmReader& in, CgmState& s, uint32_t kind) {
  switch (kind) {
    case kVdcType:
      s.integerVdc = in.unsignedOf(16) == 0;
      break;
    case kIntegerPrecision:
      s.integerBits = static_cast<int>(in.unsignedOf(16));
      break;
    case kRealPrecision: {
      s.fixedReals = in.unsignedOf(16) == 1;
      const uint32_t whole = in.unsignedOf(16), fraction = in.unsignedOf(16);
      s.realBits = static_cast<int>((whole + fraction) / 2);
      break;
    }
    case kScalingMode:
      s.metric = in.unsignedOf(16) == 1;
      if (!s.metric) break;
      if (!s.fixedReals) {
        std::printf("CGM - metric scaling factor not calculated\n");
        s.metric = false;
        break;
      }
      s.scale = in.fixedReal();
      break;
    case kVdcExtent:
      for (double& v : s.extent) v = in.vdc();
      break;
  }
}

bool known(uint32_t kind) {
  return kind == kVdcType || kind == kIntegerPrecision || kind == kRealPrecision ||
         kind == kScalingMode || kind == kVdcExtent;
}

// One side of the picture, truncated towards zero; 0 when it does not fit.
int32_t side(double a, double b, double scale) {
  const double length = std::trunc(std::trunc(std::fabs(a - b)) * scale);
  return length > 0 && length <= 2147483647.0 ? static_cast<int32_t>(length) : 0;
}

}  // namespace

int qvxlXyExtentCGM(FILE* file, int& units, int32_t& width, int32_t& height) {
  std::rewind(file);
  units = kUnitsNone;
  width = height = 0;
  char head[5];
  const bool headRead = qvx::os::readStream(head, sizeof head, file) == sizeof head;
  if (!headRead) noteShortRead(file);
  if (headRead) {
    if (std::memcmp(head, "BEGMF", 5) == 0) {
      std::printf("CGM data encoded in plain text, Picture Extent not known\n");
      return 0;
    }
    if (head[0] == 0x30 && head[1] == 0x20) {
      std::printf("CGM data 'Char' encoded, Picture Extent not known\n");
      return 0;
    }
  }
  std::rewind(file);
  CgmState s;
  CgmReader in(file, s);
  uint32_t header = in.unsignedOf(16);
  if (!s.ok || (header & 0xFFE0) != kBeginMetafile) {
    std::printf("the 'cgm' does not have a legal CGM signature\n");
    return 0;
  }
  in.skipParameters(header & 0x1F);
  // Each element moves forward by at least its header; the walk ends at the
  // picture body, or without a size at the end of the file.
  for (;;) {
    header = in.unsignedOf(16);
    if (!s.ok || (header & 0xFFE0) == kEndMetafile) return 0;
    const uint32_t kind = header & 0xFFE0, length = header & 0x1F;
    if (kind == kBeginPictureBody) break;
    if (known(kind) && length != kLongForm) {
      const long end = in.position() + length + (length & 1);
      readElement(in, s, kind);
      in.seekTo(end);
    } else {
      in.skipParameters(length);
    }
    if (!s.ok) return 0;
  }
  if (!s.integerVdc && !s.fixedReals) return 0;
  const double scale = s.metric ? s.scale : 1.0;
  width = side(s.extent[0], s.extent[2], scale);
  height = side(s.extent[1], s.extent[3], scale);
  if (width <= 0 || height <= 0) {
    width = height = 0;
    return 0;
  }
  units = s.metric ? kUnitsMetric : kUnitsPixels;
  return 0;
}

}  // namespace qvx::artconv
