// Numbers written into record text without a string of their own.
#pragma once
#include <charconv>
#include <string>

namespace qvx::conv {

// Appends number in decimal, as std::to_string spells it.
inline void appendNumber(std::string& text, long long number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

}  // namespace qvx::conv
