// The BIF input of pass 0, read in blocks and scanned in place.
#include "bif_input.h"

#include <algorithm>
#include <cstring>

#include "workfiles/streamrun.h"

namespace qvx::conv {

namespace {

// Reads ask for whole blocks of the stream's buffer size, which the C
// library reads straight into ours instead of through its own buffer and a
// copy; the buffer holds two, and grows only for a token longer than one.
constexpr size_t kBlock = 64 * 1024;

}  // namespace

BifInput::BifInput(FILE* file, uint32_t& lineNumber) : file_(file), lineNumber_(lineNumber), buf_(2 * kBlock) {
  const long at = std::ftell(file);
  base_ = at < 0 ? 0 : at;  // a stream that cannot tell counts from here
  viewStart_ = base_;
}

bool BifInput::fill() {
  if (pos_ < end_) return true;
  if (keep_ > 0) {
    // Only the current token's bytes stay: they move to the front.
    std::memmove(buf_.data(), buf_.data() + keep_, end_ - keep_);
    pos_ -= keep_;
    end_ -= keep_;
    base_ += static_cast<long>(keep_);
    keep_ = 0;
  }
  if (buf_.size() - end_ < kBlock) buf_.resize(std::max(buf_.size() * 2, end_ + kBlock));
  // What the stream holds already comes first, alone; then whole blocks.
  const char* held = nullptr;
  const size_t heldBytes = bufferedRun(file_, held);
  const size_t room = buf_.size() - end_;
  const size_t want = heldBytes > 0 ? std::min(room, heldBytes) : room - room % kBlock;
  const size_t n = std::fread(buf_.data() + end_, 1, want, file_);
  end_ += n;
  return n > 0;
}

void BifInput::seek(long position) {
  endSeen_ = false;
  givenBack_.at = -1;
  if (position >= base_ && position <= base_ + static_cast<long>(end_)) {
    pos_ = static_cast<size_t>(position - base_);
    keep_ = std::min(keep_, pos_);
    return;
  }
  own();  // the token's bytes go with the buffer
  std::fseek(file_, position, SEEK_SET);
  base_ = position;
  pos_ = end_ = keep_ = 0;
}

void BifInput::startToken() {
  keep_ = pos_;
  owned_ = false;
  textFilled_ = false;
  zeroTaken_ = false;
  viewStart_ = tell();
  viewLength_ = 0;
  text_.clear();
}

void BifInput::own() {
  if (owned_) return;
  text_.assign(token());
  owned_ = true;
}

void BifInput::tokenCopy(long from, size_t n) {
  own();
  text_.append(buf_.data() + (from - base_), n);
}

void BifInput::tokenAppend(std::string_view text) {
  own();
  text_ += text;
}

void BifInput::tokenClear() {
  owned_ = false;
  textFilled_ = false;
  viewLength_ = 0;
  text_.clear();
}

void BifInput::tokenDropFront(size_t n) {
  if (owned_) {
    text_.erase(0, n);
    return;
  }
  viewStart_ += static_cast<long>(n);
  viewLength_ -= n;
}

void BifInput::cutAtZero() {
  const std::string_view t = token();
  const size_t zero = t.find('\0');
  if (zero != std::string_view::npos) tokenResize(zero);
}

const char* BifInput::tokenText() {
  if (owned_) return text_.c_str();
  if (!textFilled_) {
    text_.assign(token());
    textFilled_ = true;
  }
  return text_.c_str();
}

}  // namespace qvx::conv
