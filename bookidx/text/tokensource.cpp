// The buffered reader of the tokenized source work file.
#include "tokensource.h"

#include <algorithm>
#include <cstring>

#include "qvx/os.h"

namespace qvx::bookidx {

TokenSource::TokenSource(FILE* file, size_t bufferSize) : file_(file), buffer_(std::max<size_t>(bufferSize, 1)) {}

bool TokenSource::refill() {
  at_ = 0;
  end_ = qvx::os::readStream(buffer_.data(), buffer_.size(), file_);
  return end_ != 0;
}

size_t TokenSource::takeAcross(void* out, size_t size) {
  auto* to = static_cast<unsigned char*>(out);
  size_t copied = 0;
  while (copied < size) {
    if (at_ == end_) {
      // A record larger than the buffer goes straight to its place.
      if (size - copied >= buffer_.size()) return copied + qvx::os::readStream(to + copied, size - copied, file_);
      if (!refill()) break;
    }
    const size_t n = std::min(end_ - at_, size - copied);
    std::memcpy(to + copied, buffer_.data() + at_, n);
    at_ += n;
    copied += n;
  }
  return copied;
}

}  // namespace qvx::bookidx
