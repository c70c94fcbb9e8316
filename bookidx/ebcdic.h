// Translation of the interchange file's code page to the book's EBCDIC
// (code page 500), one table per code page the builder accepts.
#pragma once
#include <cstdint>

namespace qvx::bookidx {

extern const unsigned char kCp437ToEbcdic[256];
extern const unsigned char kCp850ToEbcdic[256];

// 437 selects its own table; every other code page the 850 one.
inline const unsigned char* ebcdicTable(int32_t codePage) {
  return codePage == 437 ? kCp437ToEbcdic : kCp850ToEbcdic;
}

}  // namespace qvx::bookidx
