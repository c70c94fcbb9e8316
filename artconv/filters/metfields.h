// Walking the structured fields of a metafile: each introducer in turn,
// never past the end of the file.
#pragma once
#include <cstdint>
#include <cstdio>

namespace qvx::artconv {

struct MetField {
  uint32_t id = 0;       // three-byte identifier
  uint32_t length = 0;   // introducer included
  long data = 0;         // where the field's data starts
  long end() const { return data + static_cast<long>(length) - 8; }
};

enum class FieldRead { Ok, End, Damaged };

class MetFieldWalker {
 public:
  // The file is read from its first byte.
  explicit MetFieldWalker(FILE* file);
  // The next field's introducer (after skipping the data of the one before).
  // Damaged: a length below 8, or a field that runs past the end of the file.
  FieldRead next(MetField& field);

 private:
  FILE* file_;
  long size_ = 0;
  long at_ = 0;  // where the next introducer starts
};

}  // namespace qvx::artconv
