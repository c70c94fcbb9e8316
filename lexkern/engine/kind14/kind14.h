// Multi-word look-up (engine kind 14): runs of elements that form one entry
// of a multi-word dictionary, and the reader of an entry's attribute.
#pragma once
#include <cstdint>

#include "engine/serv/serv.h"

namespace qvx::lex {
struct DictRecord;
}

namespace qvx::lex::engine {

void NlpEngineKind14(Engine& e, EngineRequest& rq);

// First-fault number of a damaged multi-word section (engine status 0x209).
inline constexpr uint32_t kFaultMultiWord = 1320;

// Where a dictionary's multi-word section lies (blocks of the file).
struct MultiWordSection {
  const DictRecord* dict = nullptr;
  uint32_t start = 0, blocks = 0, blockSize = 0;
  uint32_t entries = 0, wordBlocks = 0;
  uint8_t flags = 0, longest = 0, mostWords = 0;
};

// Opens the section of a dictionary with the multi-word flag: false when it
// has none; a head that does not hold raises the damage fault.
bool openMultiWord(Engine& e, const DictRecord& r, MultiWordSection& s);
// The entry number (from 0) whose letters equal `codes` in small form, or -1.
long findMultiWord(Engine& e, const MultiWordSection& s, const uint8_t* codes, size_t length);
// The second look-up step, for a section whose head asks for it: the entry
// number of the run as the dictionary language's letter rewrites give it,
// or -1 (also when the section does not ask, or nothing was rewritten).
long NlpMultiWordSecondStep(Engine& e, const MultiWordSection& s, const uint8_t* codes, size_t length);
// The entry attribute reader: 1 or 0 for entry `entry`; a damaged attribute
// part raises the damage fault, never reading past a block.
uint8_t NlpReadEntryAttribute(Engine& e, const MultiWordSection& s, uint32_t entry);

}  // namespace qvx::lex::engine
