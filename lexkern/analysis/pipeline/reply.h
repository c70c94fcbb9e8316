// A bounded reader of an engine reply in one of the pipeline's buffers:
// every step checks that the bytes are there, so a damaged reply is a
// fault of its pass, never a read past the buffer.
#pragma once
#include <cstddef>

namespace qvx::lex::pipe {

// Each base form or word form of a reply is followed by a counted list of
// descriptors of this size.
inline constexpr size_t kDescriptorSize = 4;

struct Reply {
  const unsigned char* at;
  size_t left;
  bool has(size_t n) const { return n <= left; }
  bool take(size_t n) {
    if (n > left) return false;
    at += n;
    left -= n;
    return true;
  }
};

}  // namespace qvx::lex::pipe
