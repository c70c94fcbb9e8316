// Text records in text blocks: a record that does not fit the rest of a
// block continues after the next block's head.
#include "textpack.h"

#include <cstring>

#include "ground/booklimits.h"

namespace qvx::bookidx {

namespace {
namespace textpack { constexpr const char* kModule = "BLDTEXT"; }
}  // namespace

TextPacker::TextPacker(XG& xg, Emit emit) : xg_(xg), emit_(std::move(emit)) {
  std::memset(block_, 0, sizeof block_);
}

void TextPacker::put(const unsigned char* bytes, size_t n) {
  while (n > 0) {
    if (!blockNamed_) {
      chunks_.push_back(static_cast<uint16_t>(records_));
      blockNamed_ = true;
    }
    size_t room = sizeof block_ - used_;
    size_t take = n < room ? n : room;
    std::memcpy(block_ + used_, bytes, take);
    used_ += take;
    bytes += take;
    n -= take;
    if (used_ == sizeof block_) {
      book::put16(block_ + 2, static_cast<uint16_t>(used_));
      emit_(block_);
      std::memset(block_, 0, sizeof block_);
      used_ = kTextHead;
      blockNamed_ = false;
    }
  }
}

// The limits are checked here before bldlimit is called: it is a call for
// every line otherwise.
void TextPacker::openRecord() {
  if (records_ >= UINT16_MAX) bldlimit(textpack::kModule, Limit::Count16, int64_t{records_} + 1, xg_);
  ++records_;
  isOpen_ = true;
  words_ = 0;
  openUsed_ = 0;
}

void TextPacker::closeRecord() {
  if (!isOpen_) return;
  if (openUsed_ > book::kMaxPrefixedLength)
    bldlimit(textpack::kModule, Limit::EntryLength, static_cast<int64_t>(openUsed_), xg_);
  unsigned char prefix[2];
  size_t n = book::putLengthPrefix(prefix, static_cast<unsigned>(openUsed_));
  put(prefix, n);
  put(open_, openUsed_);
  isOpen_ = false;
}

void TextPacker::addAnyLine(std::span<const unsigned char> codes, int words, bool topic) {
  if (codes.size() > book::kMaxPrefixedLength)
    bldlimit(textpack::kModule, Limit::EntryLength, static_cast<int64_t>(codes.size()), xg_);
  if (isOpen_ && (topic || words_ >= kRecordWords || !joins(prefixSize(codes.size()) + codes.size())))
    closeRecord();
  if (!isOpen_) {
    openRecord();
    if (topic) topics_.push_back(static_cast<uint16_t>(records_));
  }
  // Room checked above: the line fits with the record in a block, or opens
  // it. Codes coded at lineRoom() stay where they are unless the record was
  // closed or the prefix takes two bytes; moved before the prefix is
  // written, as they may start where it goes.
  const size_t prefix = prefixSize(codes.size());
  unsigned char* const to = open_ + openUsed_ + prefix;
  if (!codes.empty() && to != codes.data()) std::memmove(to, codes.data(), codes.size());
  if (prefix == 1)
    open_[openUsed_] = static_cast<unsigned char>(codes.size());
  else
    book::putLengthPrefix(open_ + openUsed_, static_cast<unsigned>(codes.size()));
  openUsed_ += prefix + codes.size();
  words_ += words;
}

unsigned char* TextPacker::spareRoom(size_t most) {
  if (spare_.size() < most) spare_.resize(most);
  return spare_.data();
}

void TextPacker::finish() {
  closeRecord();
  if (used_ > kTextHead) {
    book::put16(block_ + 2, static_cast<uint16_t>(used_));
    emit_(block_);
    used_ = kTextHead;
  }
}

}  // namespace qvx::bookidx
