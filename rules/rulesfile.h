// Reading a rules file record by record.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>

#include "qvx/buildcmn/framing.h"
#include "qvx/rulesio.h"


namespace qvx::rules {

struct RecordHead {
  uint16_t type;
  uint16_t length;
  bool isEnd() const;  // the end record, with its length of 0
};

// An open rules file, read-only, closed when it goes.
class RulesIn {
 public:
  explicit RulesIn(const char* path);
  ~RulesIn();
  RulesIn(const RulesIn&) = delete;
  RulesIn& operator=(const RulesIn&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  // 0, or 4004 when fewer than 8 bytes are there.
  uint16_t head(Q7FILEHEADER& head);
  // 0, or 4004 at the end of the file, inside a head or on a marker other
  // than 0xFF.
  uint16_t next(RecordHead& rec);
  // Reads the record's data, whose length must be exactly data.size();
  // 0, or 4004.
  uint16_t data(const RecordHead& rec, std::span<unsigned char> data);
  // Where the next record starts, and going back there (0 or 4004).
  long mark() const;
  uint16_t backTo(long position);

 private:
  FILE* file_;
};

}  // namespace qvx::rules
