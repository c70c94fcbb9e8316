// A facsimile decoder (T.4 one- and two-dimensional, T.6) for checking coded
// streams; it reads what the recommendation allows, one pixel at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvx::faxread {

enum class Coding {
  kT4OneDim,  // end-of-line codes without tag bits
  kT4TwoDim,  // end-of-line codes followed by a tag bit (1: one-dimensional line)
  kT6,        // two-dimensional lines, no end-of-line codes, end of block
};

struct Picture {
  unsigned width = 0;
  std::vector<std::vector<uint8_t>> rows;  // one byte a pixel, 1 = black
  unsigned endCodes = 0;                   // end-of-line codes after the last line
  std::string error;                       // empty when the stream decoded
};

// Decodes lines of width pixels until the end codes, the end of the data or
// maxLines lines (0: no limit).
Picture decodeFax(const uint8_t* data, size_t size, unsigned width, Coding coding,
                  size_t maxLines = 0);

// Rows packed as PBM rows: (width+7)/8 bytes each, most significant bit first.
std::vector<uint8_t> packRows(const Picture& picture);

}  // namespace qvx::faxread
