// The readers of a dictionary's stored hyphenation: the gap codes of a word,
// the per-letter ending table, the exception entries and the kinds of the
// points, shared by the engine and the dictionary compiler. Every offset, count and code walk is checked against its section
// and the word; damage answers a fault number, never a read outside.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::engine::hyph {

// Fault numbers of damaged hyphenation data (recorded as the first fault;
// the request answers 86).
enum HyphFault : uint32_t {
  kFaultNone = 0,
  kFaultGapIndex = 7240,   // the index or a gap block lies outside the section
  kFaultGapWalk = 7241,    // a word's codes run past the block or its points past the word
  kFaultEndingTable = 7242,  // an ending-table offset or group lies outside the section
  kFaultReplacement = 7243,  // a replacement reads past the word or its entry
  kFaultException = 7244,  // an exception entry lies outside the section
  kFaultKinds = 7245,      // a kinds record lies outside its section
};

// A word with its hyphen points: marks[p] is the mark before letter p (0:
// none; 1 <= p < length). A break at p may change the letter before it
// (before[p]) or after it (after[p]), or write a letter again after the
// hyphen (again[p]: the consonant that two parts of a compound share, the
// second t of "Ballett-tänzer"); 0 keeps it. `classes` tells vowels from
// consonants for the stored data's walk and ending patterns.
struct Marked {
  const LetterTable* classes = &kLetterClass;
  uint8_t length = 0;
  uint8_t letters[kMaxWordCodes + 1] = {};
  uint8_t marks[kMaxWordCodes + 1] = {};
  uint8_t before[kMaxWordCodes + 1] = {};
  uint8_t after[kMaxWordCodes + 1] = {};
  uint8_t again[kMaxWordCodes + 1] = {};
};

// The letter classes of a dictionary's language (its content byte): the
// engine's table, or for Russian the Cyrillic classes of the second block.
const LetterTable& hyphLetterClasses(uint8_t content);

// The marked word of `length` letters without points; the word's own
// hyphens (code 28) are points of mark 28.
void startMarked(Marked& m, const uint8_t* letters, size_t length);

// A section's bytes as loaded.
struct Span {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

// The gap and kind sections of a loaded dictionary image (empty spans when
// it has none).
Span hyphSectionOf(const uint8_t* image, size_t imageSize, int section);

// Places word `number`'s stored points (mark 112) into `m` from the gap
// section whose blocks are `blockSize` bytes: a fault number, 0 when read
// (a word without codes gets no points).
uint32_t readGaps(Span gaps, uint32_t blockSize, uint32_t number, Marked& m);
// The walk over the letter classes that turns gaps into points.
uint32_t placeGaps(const uint32_t* gaps, size_t count, Marked& m);
// The per-letter ending table's override of the points at the word's end.
uint32_t applyEndingTable(Span gaps, Marked& m);
// Looks the word (its letters in `m`) up among the exception entries: on a
// match `found` is set and `m` takes the stored points.
uint32_t findException(Span gaps, Marked& m, bool& found);
// Gives the points of word `number` their kinds (206, 77, 155) from the
// kind section; a kind 28 leaves the point at 112.
uint32_t applyKinds(Span kinds, uint32_t number, Marked& m);

// For the compiler: the gaps that place `points` (ascending positions) on
// `letters` by the engine's walk; points the coding cannot hold are left
// out (of two that cannot both be held, the earlier) and counted in
// `dropped`.
std::vector<uint32_t> gapsForPoints(const uint8_t* letters, size_t length, const std::vector<uint8_t>& points,
                                    size_t& dropped, const LetterTable& classes = kLetterClass);
// For the compiler: appends one word's entry (a code count, then the gap
// codes) to a 2-bit code stream.
void appendGapEntry(const std::vector<uint32_t>& gaps, std::vector<uint8_t>& codes);

}  // namespace qvx::lex::engine::hyph
