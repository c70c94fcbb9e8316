// What one aid call keeps while it walks the dictionaries (on the caller's
// stack: nothing survives the call but the output).
#pragma once
#include <cstddef>
#include <cstdint>

#include "candidates.h"

namespace qvx::lex::engine {

struct AidState {
  AidRequest* request = nullptr;
  size_t capacity = kAidSlots;  // slots a list holds
  CandidateList lists[kMaxContents];
  int list = 0;  // the list of the dictionary being walked
  // the word as the request gives it: letter codes and small letters
  uint8_t coded[kMaxCodes + 1] = {};
  uint8_t small[kMaxCodes + 1] = {};
  size_t smallLength = 0;
  // the word as the dictionary being walked spells it (bindWord): through
  // `map` (a letter code to the dictionary's sort value), a leading clitic
  // set aside; its length and its tables
  uint8_t map[256] = {};
  uint8_t sortMap[256] = {};  // the block keys' sort values to the ones compared
  uint8_t word[kMaxCodes + 1] = {};
  size_t length = 0;
  uint8_t tolerance = 0, budget = 0;
  uint8_t prefixLetters = 3;     // letters compared at the start
  uint8_t prefixAllowance = 1;   // mismatches allowed among them
  uint8_t content = 0;           // the dictionary's language kind
  // The word's case pattern where capitals carry meaning: -1 a word of
  // capitals (any first letter fits), else whether its first is a capital.
  int capitalFirst = -1;
  // the dictionary's form record and the word's form by it
  const uint8_t* formRecord = nullptr;
  size_t formSize = 0;
  uint8_t wordForm[kAidTextSize] = {};
  // best score of the call and the list that holds it
  int32_t bestScore = 0;
  int bestList = -1;
  bool correct = false;
};

// Spells the word for the dictionary in use (`content` and `list` set):
// the map, the word, its clitic length in the list, its tables.
void bindWord(Engine& e, AidState& a);
// Checks, scores and measures one candidate (the dictionary's letter codes)
// and keeps it in the current list when it qualifies.
void offerCandidate(AidState& a, const uint8_t* word, size_t length);
// Whether words that begin with these sort values (n of them) can qualify.
bool prefixCanQualify(const AidState& a, const uint8_t* prefix, size_t n);
// Walks the dictionary in use: the binary word section through the matcher's
// hooks, or a user dictionary's terms through the access module.
void walkDictionary(Engine& e, AidState& a);
// The compound aid for a word (small letter codes) of language kind `kind`:
// true when the word decomposes completely (it is correct as it stands),
// else its candidates (at most 4) in `out`.
bool compoundAid(Engine& e, const uint8_t* word, size_t length, uint8_t kind, CandidateList& out);

}  // namespace qvx::lex::engine
