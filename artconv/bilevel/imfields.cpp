// Writes the structured fields of an IM image, field by field, big-endian.
#include "imfields.h"

#include "qvx/buildcmn/oswrap.h"

namespace qvx::artconv::imimage {
namespace {

bool put(FILE* out, const uint8_t* data, uint32_t size) {
  uint32_t written = 0;
  // An unbuffered stream may count a refused write as done: its error flag tells.
  return size == 0 ||
         (QvxFWrite(out, data, size, &written) == 0 && written == size && std::ferror(out) == 0);
}

void be16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v >> 8);
  at[1] = static_cast<uint8_t>(v);
}

}  // namespace

bool writeField(FILE* out, uint32_t identifier, uint8_t flags, const uint8_t* data,
                uint16_t length) {
  uint8_t introducer[kIntroducerSize] = {};
  be16(introducer, static_cast<uint16_t>(length + kIntroducerSize));
  introducer[2] = static_cast<uint8_t>(identifier >> 16);
  introducer[3] = static_cast<uint8_t>(identifier >> 8);
  introducer[4] = static_cast<uint8_t>(identifier);
  introducer[5] = flags;
  return put(out, introducer, kIntroducerSize) && put(out, data, length);
}

bool writeHead(FILE* out, uint16_t paddedWidth, uint16_t height) {
  // Origin 0,0; orientations 0 and 2D00; scales 1000 by 1000.
  static constexpr uint8_t kOutputControl[24] = {0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x2D, 0x00, 0, 0,
                                                 0, 0, 0, 0, 0, 0, 0x03, 0xE8, 0x03, 0xE8, 0xFF, 0xFF};
  // 100 by 100, 2400 by 2400, the size in pixels, then 01 00.
  uint8_t descriptor[24] = {0x01, 0x01, 0x00, 0x64, 0x00, 0x64, 0, 0,    0,    0,    0, 0,
                            0,    0,    0x09, 0x60, 0x09, 0x60, 0, 0,    0,    0,    0x01, 0x00};
  be16(descriptor + 18, paddedWidth);
  be16(descriptor + 20, height);
  return writeField(out, kBeginImage, kFlagsNone, nullptr, 0) &&
         writeField(out, kImageOutputControl, kFlagsNone, kOutputControl, sizeof kOutputControl) &&
         writeField(out, kImageInputDescriptor, kFlagsNone, descriptor, sizeof descriptor);
}

bool writeEnd(FILE* out) { return writeField(out, kEndImage, kFlagsNone, nullptr, 0); }

}  // namespace qvx::artconv::imimage
