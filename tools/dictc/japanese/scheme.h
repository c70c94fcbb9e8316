// The category tables of the project's Japanese scheme, as a JS dictionary
// stores them (little-endian).
#pragma once
#include <cstdint>
#include <vector>

#include "qvx/dictc/japanese.h"

namespace qvx::dictc::ja {

inline constexpr int kCategoryStart = 99;      // a phrase starts here
inline constexpr int kCategoryBoundary = 100;  // a phrase ends here
inline constexpr uint16_t kRuleBoundary = 101; // the default connection's rule
inline constexpr uint16_t kCodeSymbol = 21;

// Tables A (8-byte nodes), B (2-byte bucket heads), C (2-byte codes by
// category number) and D (20-byte connection rules), as bytes.
struct SchemeTables {
  std::vector<uint8_t> a, b, c, d;
};
SchemeTables schemeTables();

}  // namespace qvx::dictc::ja
