// Writing the entries of one synonym record: the groups the part-of-speech
// filter accepts, their head form and their synonyms, each once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "reply.h"
#include "syn/section/locate.h"
#include "syn/section/storedword.h"
#include "syn/request/workarea.h"

namespace qvx::lex::syn {

// What the entries are written for: the request word as the caller gave
// it (for the case mode) and the filter.
struct RecordRequest {
  const uint8_t* word = nullptr;
  size_t wordLength = 0;
  bool sentenceBegin = false;
  uint8_t posFilter = 255;
  const WordStore* store = nullptr;  // the section's word store (stored-word items)
  bool wide = false;  // a double-byte dictionary on a double-byte page: case mode 4
};

// Whether a group of part-of-speech `code` passes the filter.
bool posAccepts(uint8_t filter, uint8_t code);

// The record of `form` from the stream where it starts: 73, 76 when the
// reply is full, 86 (wa.decoder.fault set) when the record is damaged or
// passes a cap.
uint16_t writeRecord(DictStream& stream, const RecordRequest& q, const BaseForm& form, WorkArea& wa,
                     Reply& reply);

}  // namespace qvx::lex::syn
