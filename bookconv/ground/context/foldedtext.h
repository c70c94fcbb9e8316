// Hashing and comparing texts with their letters folded, for the indexes of identifiers and topic keys.
#pragma once
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qvx::conv {

// Which way the letters fold: identifiers are kept in capitals, topic keys
// compare as strcasecmp does (after tolower).
enum class Fold { kUpper, kLower };

template <Fold F>
inline unsigned char foldedByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return static_cast<unsigned char>(F == Fold::kUpper ? std::toupper(byte) : std::tolower(byte));
}

// An index keyed by views of texts that live as long as it (the run pool's)
// finds a text in any case with no folded copy made, neither to store nor to
// look up.
template <Fold F>
struct FoldedHash {
  size_t operator()(std::string_view text) const noexcept {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char c : text) hash = (hash ^ foldedByte<F>(c)) * 1099511628211ull;
    return static_cast<size_t>(hash);
  }
};

template <Fold F>
struct FoldedEqual {
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (foldedByte<F>(a[i]) != foldedByte<F>(b[i])) return false;
    return true;
  }
};

}  // namespace qvx::conv
