// The aid's candidate lists: fixed arrays of slots, sorted by exchange.
#pragma once
#include <cstddef>
#include <cstdint>

#include "aid.h"

namespace qvx::lex::engine {

// One list slot.
struct Candidate {
  int16_t distance = 70;  // 70: an empty slot
  int32_t score = 0;      // letter points in the high 16 bits, matched letters in the low
  uint16_t measure = 0;   // single-dictionary mode: the distance found
  uint32_t length = 0;
  uint8_t text[kAidTextSize] = {};
};

struct CandidateList {
  uint8_t count = 0;
  uint8_t cliticLength = 0;
  Candidate slots[kAidSingleSlots];
};

// The list order: smaller distance, then higher score, then the text that
// sorts first.
bool betterCandidate(const Candidate& a, const Candidate& b);
// Adds a candidate to a list of `capacity` slots: dropped when the list is
// full and its worst slot is better. Its first `folded` letters are
// written in the word's case, so a slot whose text differs from it only in
// their case is the same candidate: the better of the two keeps the slot.
void insertCandidate(CandidateList& list, size_t capacity, const Candidate& c, size_t folded = 0);
void sortCandidates(CandidateList& list);
// Removes slot `i`, keeping the order of the others.
void removeCandidate(CandidateList& list, size_t i);

// First letters (candidate's, word's) that an alphabet rules out at once.
bool firstLettersRuledOut(uint8_t content, uint8_t candidate, uint8_t word);

}  // namespace qvx::lex::engine
