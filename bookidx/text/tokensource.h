// Reads the tokenized source work file through a buffer of its own, so a
// record costs a copy from memory rather than two stream calls.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace qvx::bookidx {

class TokenSource {
 public:
  explicit TokenSource(FILE* file, size_t bufferSize = 64 * 1024);

  // The next record: a 16-bit count, then that many 16-bit vocabulary
  // numbers, given as a span of the numbers that stays valid until the next
  // call. In place while the buffer holds the record whole, as it does for
  // all but one in a few hundred; copied otherwise.
  enum class Got { kRecord, kEnd, kShort };  // kShort: a cut record or a failed read
  Got next(std::span<const uint16_t>& record) {
    if (at_ % 2 == 0 && end_ - at_ >= 2) {
      const uint16_t* at = buffer_.data() + at_ / 2;
      const size_t size = 2 + 2 * size_t{at[0]};
      if (end_ - at_ >= size) {
        record = {at + 1, at[0]};
        at_ += size;
        return Got::kRecord;
      }
    }
    return nextAcross(record);
  }

  // Copies up to size bytes into out: fewer only at the file's end or on a
  // read failure (tell them apart with std::feof on the file).
  // Inline while the buffer holds the bytes, as it does for all but one
  // take in a few thousand.
  size_t take(void* out, size_t size) {
    if (end_ - at_ < size) return takeAcross(out, size);
    std::memcpy(out, bytes() + at_, size);
    at_ += size;
    return size;
  }

 private:
  size_t takeAcross(void* out, size_t size);
  Got nextAcross(std::span<const uint16_t>& record);
  bool refill();
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(buffer_.data()); }

  FILE* file_;
  // 16-bit units, so a record in it is read in place; at_ and end_ count
  // bytes.
  std::vector<uint16_t> buffer_;
  size_t size_;  // bytes of the buffer
  size_t at_ = 0;
  size_t end_ = 0;
  std::vector<uint16_t> across_;  // a record that crosses the buffer's end
};

}  // namespace qvx::bookidx
