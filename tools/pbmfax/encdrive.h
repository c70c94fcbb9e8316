// Drives the bilevel line encoder over packed raster lines, handing input
// and taking output in pieces of given sizes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx::pbmfax {

struct EncodeRun {
  std::vector<uint8_t> stream;     // every byte the encoder gave
  std::vector<uint16_t> statuses;  // E_erc after every call
};

// rows: lines of (width+7)/8 bytes, most significant bit first, 1 = black.
EncodeRun encodeLines(const std::vector<uint8_t>& rows, unsigned width, unsigned algorithm,
                      size_t inPiece, size_t outPiece);

}  // namespace qvx::pbmfax
