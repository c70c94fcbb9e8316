// Record-by-record reading of a rules file.
#include "rulesfile.h"

#include "qvx/os.h"
#include "rulesrecords.h"

namespace qvx::rules {

// Both halves count: a record of type 0xFFFF that carries data is no end record, so endSection
// answers damage where it requires one.
bool RecordHead::isEnd() const { return type == kEndRecord && length == 0; }

// Read-only: a rules file the user may not change can still be read.
RulesIn::RulesIn(const char* path) : file_(path ? qvx::os::openStream(path, "rb") : nullptr) {}

RulesIn::~RulesIn() {
  if (file_ != nullptr) qvx::os::closeStream(file_);
}

uint16_t RulesIn::head(Q7FILEHEADER& head) {
  return Q7ReadFileHeader(file_, &head) == 0 ? 0 : QVX_RULES_DAMAGED;
}

uint16_t RulesIn::next(RecordHead& rec) {
  Q7FILEDATA head;
  if (Q7ReadRecordHead(file_, &head) != Q7_RECORD_OK) return QVX_RULES_DAMAGED;
  rec = {head.usDescription, head.usDataLength};
  return 0;
}

// The length is compared before anything is read, so a style rule of 276 or 281 bytes is refused
// without touching the 277-byte buffer.
uint16_t RulesIn::data(const RecordHead& rec, std::span<unsigned char> data) {
  if (rec.length != data.size()) return QVX_RULES_DAMAGED;
  if (qvx::os::readStream(data.data(), data.size(), file_) != data.size()) return QVX_RULES_DAMAGED;
  return 0;
}

long RulesIn::mark() const { return std::ftell(file_); }

// ftell answers -1 on failure; refusing negative positions here lets mark() pass that value on
// unchecked.
uint16_t RulesIn::backTo(long position) {
  return position >= 0 && std::fseek(file_, position, SEEK_SET) == 0 ? 0 : QVX_RULES_DAMAGED;
}

}  // namespace qvx::rules
