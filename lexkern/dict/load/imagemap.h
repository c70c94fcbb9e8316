// A dictionary image whose sections are mapped from the file rather than
// copied: only the pages a build touches are read, when it first touches them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

// A fresh image: `ownBytes` zeroed bytes of the library's own (head, index
// area, index table), then the file's bytes [fileStart, fileEnd) mapped
// private and writable, starting at `mappedAt` within the image. Null with
// rc 0 when the file cannot be mapped (the caller reads it instead), null
// with rc set when the seam's test hook or the memory refuses it.
struct MappedImage {
  uint8_t* image = nullptr;
  size_t size = 0;
  uint64_t mappedAt = 0;
  uint64_t fileStart = 0;
};
MappedImage mapImage(int fd, uint64_t ownBytes, uint64_t fileStart, uint64_t fileEnd, uint16_t& rc);
void unmapImage(uint8_t* image, size_t size);

}  // namespace qvx::lex
