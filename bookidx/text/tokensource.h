// Reads the tokenized source work file through a buffer of its own, so a
// record costs a copy from memory rather than two stream calls.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qvx::bookidx {

class TokenSource {
 public:
  explicit TokenSource(FILE* file, size_t bufferSize = 64 * 1024);

  // Copies up to size bytes into out: fewer only at the file's end or on a
  // read failure (tell them apart with std::feof on the file).
  // Inline while the buffer holds the bytes, as it does for all but one
  // take in a few thousand.
  size_t take(void* out, size_t size) {
    if (end_ - at_ < size) return takeAcross(out, size);
    std::memcpy(out, buffer_.data() + at_, size);
    at_ += size;
    return size;
  }

 private:
  size_t takeAcross(void* out, size_t size);
  bool refill();

  FILE* file_;
  std::vector<unsigned char> buffer_;
  size_t at_ = 0;
  size_t end_ = 0;
};

}  // namespace qvx::bookidx
