// The presentation stream of one slide call: bytes from the compound stream
// or the plain file, numbers in the stream's order, records by entry.
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/slid/byteorder.h"
#include "qvx/slid/compound.h"
#include "qvx/slid/sourceout.h"
#include "reader.h"

namespace qvx::slid {
namespace {

constexpr int64_t kEntrySize = 8;
// The length word's low 24 bits; bits 24 to 27 hold the record's kind.
constexpr uint32_t kLengthMask = 0x00FFFFFF;
constexpr uint32_t kPastEnd = 0xFFFF;

}  // namespace

PresStream::PresStream(Reader& r, int32_t handle) : r_(r), handle_(handle) {
  size_ = r.compound ? StreamSize(handle) : filt::GETSIZE(r.source);
  if (size_ < 0) size_ = 0;
  seek(0);
}

uint32_t PresStream::byte() {
  if (damaged_ || at_ >= size_) {
    damaged_ = true;
    return kPastEnd;
  }
  int c = r_.compound ? StreamGetByte(handle_) : SourceGetByte();
  if (c < 0) {
    damaged_ = true;
    return kPastEnd;
  }
  // The plain source counts its own bytes; a compound stream's are counted
  // here, so progress moves (and a cancel is seen) in both.
  if (r_.compound) filt::CountInputByte();
  ++at_;
  return static_cast<uint32_t>(c);
}

uint32_t PresStream::u16() {
  unsigned char b[2];
  for (unsigned char& c : b) c = static_cast<unsigned char>(byte());
  if (damaged_) return kPastEnd;
  return GetUWord16(b, r_.order);
}

uint32_t PresStream::u32() {
  unsigned char b[4];
  for (unsigned char& c : b) c = static_cast<unsigned char>(byte());
  if (damaged_) return 0xFFFFFFFF;
  return static_cast<uint32_t>(GetWord32(b, r_.order));
}

void PresStream::skip(int64_t n) {
  if (n > 0) seek(at_ + n);
}

bool PresStream::seek(int64_t pos) {
  if (damaged_ || pos < 0 || pos > size_) {
    damaged_ = true;
    return false;
  }
  if (r_.compound)
    StreamSeek(handle_, pos);
  else
    FileSeekFromStart(SourceHandle(), pos);
  at_ = pos;
  return true;
}

bool PresStream::entry(int64_t n, Record& out) {
  if (n < 0 || table_ + kEntrySize * (n + 1) > size_ || !seek(table_ + kEntrySize * n)) {
    damaged_ = true;
    return false;
  }
  uint32_t word = u32();
  int64_t at = u32();
  if (damaged_ || word == 0) return false;
  int64_t length = word & kLengthMask;
  if (at + length > size_) {
    damaged_ = true;
    return false;
  }
  out = {at, length};
  return seek(at);
}

bool PresStream::at(const Record& rec, int64_t offset, int64_t width) {
  if (offset < 0 || offset + width > rec.length) return false;
  return seek(rec.at + offset);
}

}  // namespace qvx::slid
