// The structured-field walker of the metafile readers.
#include "metfields.h"

#include "byteorder.h"
#include "qvx/picfilter.h"

namespace qvx::artconv {

// Measures the file once and then steps from introducer to introducer by the stored lengths,
// seeking before each one so callers may move the position between calls.
MetFieldWalker::MetFieldWalker(FILE* file) : file_(file) {
  if (std::fseek(file_, 0, SEEK_END) == 0) size_ = std::ftell(file_);
  // A failed size query leaves an empty walk, which ends at the first call.
  if (size_ < 0) size_ = 0;
}

FieldRead MetFieldWalker::next(MetField& field) {
  if (at_ >= size_) return FieldRead::End;
  if (size_ - at_ < static_cast<long>(picmeta::kIntroducer) ||
      std::fseek(file_, at_, SEEK_SET) != 0)
    return FieldRead::Damaged;
  bool ok = false;
  field.length = qvxulQuirkFreadUnSigned(file_, 16, &ok);
  if (!ok) return FieldRead::Damaged;
  field.id = qvxulQuirkFreadUnSigned(file_, 24, &ok);
  if (!ok) return FieldRead::Damaged;
  // The flag and reserved bytes carry nothing this reader needs.
  qvxulQuirkFreadUnSigned(file_, 24, &ok);
  if (!ok) return FieldRead::Damaged;
  // The lower bound also guarantees progress: a length of 0 would return the same field forever.
  if (field.length < picmeta::kIntroducer || at_ + static_cast<long>(field.length) > size_)
    return FieldRead::Damaged;
  field.data = at_ + static_cast<long>(picmeta::kIntroducer);
  // Moved only once the field has passed its checks.
  at_ += static_cast<long>(field.length);
  return FieldRead::Ok;
}

}  // namespace qvx::artconv
