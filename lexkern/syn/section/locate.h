// A dictionary's synonym section as the look-up reads it: the checked view
// of its head and index, and the record of a word number located in it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "decoder.h"

namespace qvx::lex::syn {

struct Section {
  const uint8_t* base = nullptr;  // the section's first byte in the image
  size_t size = 0;                // through its last block
  uint32_t blockSize = 0;
  uint32_t startBlock = 0;        // file block of the section (header field 58)
  uint32_t blockCount = 0;
  uint32_t firstRecordBlock = 0;  // header fields 122 + 124
  uint32_t indexCount = 0;
  const uint8_t* index = nullptr;
  bool noInflection = false;
  bool extendClass = false;
  const uint8_t* letters = nullptr;
  const uint8_t* ownLetters = nullptr;
};

// The synonym section of a loaded image: 73, 65 when the image has none,
// 86 (fault set) when its head or index does not lie inside it.
uint16_t openSection(const uint8_t* image, size_t imageSize, Section& s, uint32_t& fault);

// A decoder with the section's flags and tables.
void prepareDecoder(const Section& s, Decoder& d);

// Positions `stream` at the record of `wordNumber`: 73 (found false when no
// block starts at or below it), or 86 with d.fault set when the index names
// a block outside the section or the stream ends on the way.
uint16_t locateRecord(const Section& s, uint32_t wordNumber, Decoder& d, DictStream& stream, bool& found);

}  // namespace qvx::lex::syn
