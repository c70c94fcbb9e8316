// The structured fields of an IM image file: identifiers and their writer.
#pragma once
#include <cstdint>
#include <cstdio>

namespace qvx::artconv::imimage {

// Field identifiers (3 bytes each, big-endian as stored).
inline constexpr uint32_t kBeginImage = 0xD3A87B;
inline constexpr uint32_t kImageOutputControl = 0xD3A77B;
inline constexpr uint32_t kImageInputDescriptor = 0xD3A67B;
inline constexpr uint32_t kImageRasterData = 0xD3EE7B;
inline constexpr uint32_t kEndImage = 0xD3A97B;

inline constexpr uint8_t kFlagsNone = 0x00;
inline constexpr uint8_t kFlagsLast = 0x40;  // raster data written after the encoder ended
inline constexpr unsigned kIntroducerSize = 8;
inline constexpr unsigned kMaxRasterData = 32000;

// Each writer returns false when the stream took fewer bytes than given.
bool writeField(FILE* out, uint32_t identifier, uint8_t flags, const uint8_t* data,
                uint16_t length);
// Begin image, image output control and the image input descriptor.
bool writeHead(FILE* out, uint16_t paddedWidth, uint16_t height);
bool writeEnd(FILE* out);

}  // namespace qvx::artconv::imimage
