// The buffered reader of the tokenized source work file.
#include "tokensource.h"

#include <algorithm>
#include <cstring>

#include "qvx/os.h"

namespace qvx::bookidx {

// Storage is rounded up to whole 16-bit units while reads ask for size_ bytes: a size of 5 gives
// three units and reads of 5, and 0 is taken as 1.
TokenSource::TokenSource(FILE* file, size_t bufferSize)
    : file_(file), buffer_((std::max<size_t>(bufferSize, 1) + 1) / 2), size_(std::max<size_t>(bufferSize, 1)) {}

bool TokenSource::refill() {
  at_ = 0;
  end_ = qvx::os::readStream(bytes(), size_, file_);
  return end_ != 0;
}

TokenSource::Got TokenSource::nextAcross(std::span<const uint16_t>& record) {
  uint16_t count;
  const size_t got = take(&count, sizeof count);
  // Only a stop between records is the end; half a count or a failed read is kShort. A count of 0
  // is an empty record.
  if (got == 0 && std::feof(file_)) return Got::kEnd;
  if (got != sizeof count) return Got::kShort;
  across_.resize(count);
  const size_t size = sizeof(uint16_t) * count;
  if (size != 0 && take(across_.data(), size) != size) return Got::kShort;
  record = {across_.data(), count};
  return Got::kRecord;
}

size_t TokenSource::takeAcross(void* out, size_t size) {
  auto* to = static_cast<unsigned char*>(out);
  size_t copied = 0;
  while (copied < size) {
    // Unread bytes go out before refill overwrites them: with 4 of 10 bytes buffered, 4 are
    // copied, then 6 after a refill.
    if (at_ == end_) {
      // A record larger than the buffer goes straight to its place.
      if (size - copied >= size_) return copied + qvx::os::readStream(to + copied, size - copied, file_);
      if (!refill()) break;
    }
    const size_t n = std::min(end_ - at_, size - copied);
    std::memcpy(to + copied, bytes() + at_, n);
    at_ += n;
    copied += n;
  }
  return copied;
}

}  // namespace qvx::bookidx
