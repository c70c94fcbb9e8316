// The records that cross the engine-services seam: what text analysis's
// rows of the operations table (context/ops.h) hand to the engine and back.
#pragma once
#include <cstddef>
#include <cstdint>

#include "context/ops.h"
#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

// Which answers a text iterator gives: the engine's own (the split code only
// for a double-byte character cut by an element end) or the word breaker's
// (also at every new element and every change of character width).
enum class IterMode : uint8_t { Engine, Breaker };

// A saved iterator position.
struct IterMark {
  uint32_t element;
  uint32_t offset;
  uint32_t flags;
  uint32_t previous;
};

inline constexpr int kMaxLookupHits = 10;

// What the Japanese segmenter makes of a dictionary of the request: when it
// asks the dictionary's own look-up (never, once for a whole run, or at
// each position of the lattice), whether it looks up a general dictionary's
// stems (when the language is Japanese), and the language.
enum class JaSearchTime : uint8_t { None, Gathered, AtPosition };
struct JaDictUse {
  JaSearchTime search = JaSearchTime::None;
  bool general = false;
  uint16_t language = 0;
};

// One hit of a dictionary look-up.
struct LookupHit {
  uint16_t category;
  char tag[8];  // 7 bytes and a NUL
  uint16_t subCode;
  uint8_t wordClass;  // 255: none
};

// The context's look-up list, refilled by every look-up.
struct LookupList {
  uint16_t hitCount;
  uint16_t dictToken;  // 0 when several dictionaries were asked
  LookupHit* hits[kMaxLookupHits];
};

inline constexpr int kMaxStemHits = 12;

// The stems of a dictionary that begin a double-byte text: their lengths in
// bytes.
struct StemHits {
  uint16_t count = 0;
  uint8_t lengths[kMaxStemHits] = {};
};

inline constexpr int kMaxSentenceForms = 4;
inline constexpr int kSentenceFormSize = 70;  // bytes of one base form, its NUL included

// The distinct base forms a sentence-begin search collected.
struct SentenceForms {
  uint8_t count = 0;
  unsigned char forms[kMaxSentenceForms][kSentenceFormSize] = {};
};

}  // namespace qvx::lex
