// A dictionary's word section as the matcher reads it: the checked view of
// its tables in the loaded image and its word blocks, read through the file
// services into a small cache in the dictionary's engine buffer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine.h"

namespace qvx::lex {
struct LoadedDict;
}

namespace qvx::lex::engine {

struct Section {
  const uint8_t* base = nullptr;  // the tables (section start)
  size_t size = 0;
  uint32_t blockSize = 0;
  uint32_t firstBlock = 0;
  uint32_t blockCount = 0;
  uint32_t maxWord = 0;
  const uint8_t* letters = nullptr;   // 30 codes
  const uint8_t* alphabet = nullptr;  // 256 bytes
  const uint8_t* firstLetters = nullptr;
  uint32_t firstLetterCount = 0;
  const uint8_t* keys = nullptr;
  uint32_t keySize = 0;
  uint32_t endingCount = 0, classCount = 0;
  uint32_t endingsAt = 0, classesAt = 0;
  uint32_t stopAt = 0, stopEnd = 0, stopKeyLength = 0;
  int maxAdd = 0;  // most letters an ending adds to its stem
  LoadedDict* dict = nullptr;

  uint32_t keyRecord() const { return keySize + 4; }
  // The entry position of a word block's first entry.
  uint32_t blockPosition(uint32_t block) const;
  const uint8_t* key(uint32_t block) const { return keys + size_t{block - firstBlock} * keyRecord(); }
};

// The word section of the dictionary in use: false when it has none.
// A section whose tables lie outside it raises a damaged-section fault.
bool openSection(Engine& e, Section& s);
// Block `block` (a file block of the word blocks) where the dictionary's
// mapped image holds it, else from the cache or the file; file failures are
// raised with the engine's file statuses.
const uint8_t* fetchBlock(Engine& e, const Section& s, uint32_t block);
// The block within the mapped image, which stays while the dictionary is
// loaded; null when the image holds it not (read in, or outside the mapping).
const uint8_t* mappedBlock(const Section& s, uint32_t block);
// The ending record `number`: its letter count, change and letters; null
// when the number or the record lies outside the tables (a fault).
const uint8_t* endingRecord(Engine& e, const Section& s, uint32_t number);
const uint8_t* stemClassRecord(Engine& e, const Section& s, uint32_t number);

}  // namespace qvx::lex::engine
