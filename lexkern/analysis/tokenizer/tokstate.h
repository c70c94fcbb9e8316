// What the tokenizer keeps for a context between the calls of a request and
// its continuations: the iterator, its saved position, the element writer.
#pragma once
#include <cstdint>

#include "context/engineservices.h"

namespace qvx::lex {

// A reading position: the iterator's mark and the character read before it
// (kept here because the iterator's own "previous" moves with look-ahead).
struct TokPos {
  IterMark mark;
  uint32_t prev;
};

// Where the breaker left off after a token, so look-ahead tokens can be
// dropped and the iterator set back to the end of the last unit.
struct TokPosAfter {
  LX_HTOKEN token;
  TokPos pos;
};
inline constexpr int kTokPosRing = 64;

// The element writer of functions 1, 26 and 256.
struct ElementWriter {
  LX_ELEMENT* base;
  LX_ELEMENT* lastWord;     // word element written last in this reply
  LX_ELEMENT* lastInBreak;  // word element written last by the current break
  uint32_t capacity;
  uint32_t count;
  uint8_t markState;
  uint16_t prevTrail;  // trail count of the previous piece
  bool nonWord;        // a non-word piece came since the last word
};

struct TokState {
  SeamIter* iter;  // open over the request's element list
  const LX_ELEMENT* elements;
  uint16_t elementCount;
  TokPos saved;       // position at the end of the last delivered unit
  uint32_t prev;      // character read last by the breaker
  bool more;          // a batch ended with more to come
  bool full;          // the last batch ended on a full area
  uint32_t shiftMode;  // 1: the page switches with shift-out and shift-in
  ElementWriter out;
  // The request that started the text (functions 1, 26, 256).
  uint16_t function;
  uint8_t spellVer;
  uint8_t artChecker;
  uint8_t eltFormat;
  TokPosAfter after[kTokPosRing];
  uint32_t afterNext;
};

}  // namespace qvx::lex
