// Binary PBM (P4) and PGM (P5, 8-bit) pictures in memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qvx::pbmfax {

struct Pnm {
  unsigned width = 0;
  unsigned height = 0;
  unsigned maxval = 1;        // 1 for a PBM picture
  bool bitmap = true;         // P4: rows of (width+7)/8 bytes, 1 = black
  std::vector<uint8_t> data;  // P5: one byte a pixel
};

// Parses a P4 or P5 picture (maxval up to 255). False with a reason in error.
bool parsePnm(const std::vector<uint8_t>& bytes, Pnm& picture, std::string& error);
bool readPnm(const std::string& path, Pnm& picture, std::string& error);
std::vector<uint8_t> pbmBytes(const Pnm& picture);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace qvx::pbmfax
