// The metafile examiner: finds the graphics data and judges its orders.
#include "metexamine.h"

#include <algorithm>
#include <array>

#include "byteorder.h"
#include "metfields.h"
#include "qvx/os.h"
#include "qvx/picfilter.h"

namespace qvx::artconv {
namespace {

// Decides whether a metafile is just one bitmap, on two levels: the structured fields are walked
// up to the first graphics data, and the drawing orders in it are then checked against this list.
// An unlisted order or a failed read settles the answer as kMetOther at once.
constexpr std::array<uint8_t, 37> kAccepted = {
    0x01, 0x04, 0x0A, 0x0C, 0x0D, 0x14, 0x21, 0x23, 0x24, 0x25, 0x26, 0x27, 0x31,
    0x32, 0x3E, 0x3F, 0x43, 0x49, 0x4A, 0x4C, 0x4D, 0x54, 0x61, 0x64, 0x65, 0x66,
    0x67, 0x70, 0xA6, 0xA7, 0xD2, 0xD3, 0xD5, 0xD6, 0xE6, 0xE7, 0xFE};
// Orders whose one data byte is their length byte: nothing follows.
constexpr std::array<uint8_t, 9> kTwoByte = {0x0A, 0x0C, 0x0D, 0x3E, 0x3F,
                                             0x49, 0x4A, 0x4C, 0x4D};

template <size_t N>
bool among(const std::array<uint8_t, N>& set, uint32_t code) {
  return std::find(set.begin(), set.end(), code) != set.end();
}

}  // namespace

int qvxlExamineOpCodes(FILE* file, long end) {
  int images = 0;
  bool ok = true;
  while (std::ftell(file) < end) {
    const uint32_t code = qvxulQuirkFreadUnSigned(file, 8, &ok);
    if (!ok) return kMetOther;
    // A zero code is a single byte without a length, so the next byte is a new order.
    if (code == 0x00) continue;
    uint32_t length = qvxulQuirkFreadUnSigned(file, 8, &ok);
    if (!ok || !among(kAccepted, code)) return kMetOther;
    if (code == picmeta::kImageOrder) ++images;
    // After FE D5 the length takes two bytes: FE D5 01 00 skips 256 bytes of data.
    if (code == 0xFE && length == 0xD5) {
      length = qvxulQuirkFreadUnSigned(file, 16, &ok);
      if (!ok) return kMetOther;
    }
    // The second byte of these orders was read as a length above but is their data, so it must not
    // be used for skipping.
    if (among(kTwoByte, code)) continue;
    if (std::fseek(file, static_cast<long>(length), SEEK_CUR) != 0) return kMetOther;
  }
  return images == 1 ? kMetOneBitmap : kMetOther;
}

int qvxlExamineMet(const char* path) {
  FILE* file = qvx::os::openStream(path, "rb");
  if (file == nullptr) return kMetNotADocument;
  MetFieldWalker walker(file);
  MetField field;
  int result = kMetNotADocument;
  if (walker.next(field) == FieldRead::Ok && field.id == picmeta::kBeginDocument) {
    result = kMetOther;
    int images = 0;
    while (walker.next(field) == FieldRead::Ok) {
      if (field.id == picmeta::kBeginImage) ++images;
      if (field.id != picmeta::kGraphicsData) continue;
      // Exactly one image object must have begun before the graphics data; with none or several,
      // the result stays kMetOther.
      if (images == 1 && std::fseek(file, field.data, SEEK_SET) == 0)
        result = qvxlExamineOpCodes(file, field.end());
      break;
    }
  }
  qvx::os::closeStream(file);
  return result;
}

}  // namespace qvx::artconv
