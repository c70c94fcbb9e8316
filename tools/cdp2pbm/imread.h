// Reads an IM image file: its structured fields and its decoded raster.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "faxdecode.h"

namespace qvx::faxread {

struct Field {
  size_t offset = 0;
  uint16_t length = 0;       // with the 8-byte introducer
  uint32_t identifier = 0;   // 3 bytes
  uint8_t flags = 0;
  std::vector<uint8_t> data;
};

struct ImImage {
  std::vector<Field> fields;
  unsigned width = 0;   // from the image input descriptor
  unsigned height = 0;
  Picture picture;      // the raster data decoded
  std::string error;    // empty when the file read and decoded
};

// Splits bytes into fields and decodes the raster (algorithm 0 coding).
ImImage readImImage(const std::vector<uint8_t>& bytes);
// "D3A87B" and the like.
std::string identifierText(uint32_t identifier);

}  // namespace qvx::faxread
