// Stream bytes written readably in tests: "[" is a record head (ESC GS),
// "{" a lone ESC, "^" a lone GS, "|" ends a field (US) and "]" a record (RS).
#pragma once
#include <string>
#include <string_view>

namespace qvx::icf::test {

inline std::string icf(std::string_view notation) {
  std::string bytes;
  for (char c : notation) {
    switch (c) {
      case '[': bytes += "\x1B\x1D"; break;
      case '{': bytes += '\x1B'; break;
      case '^': bytes += '\x1D'; break;
      case '|': bytes += '\x1F'; break;
      case ']': bytes += '\x1E'; break;
      default: bytes += c;
    }
  }
  return bytes;
}

}  // namespace qvx::icf::test
