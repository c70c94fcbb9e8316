// The morphology services inside the library: the section readers they
// stand on (sections/sections.h), the reply writer and functions 17, 18
// and 25.
#pragma once
#include <cstddef>
#include <cstdint>

#include "morph/sections/sections.h"
#include "qvx/dict/morphformat.h"
#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

struct Context;
struct DictRecord;

inline constexpr uint16_t kRcNoMainDict = 65;
inline constexpr uint16_t kRcReplyFull = 76;
inline constexpr uint16_t kRcWordNotFound = 87;
inline constexpr uint16_t kRcWriterFull = 93;
inline constexpr uint16_t kRcFormId = 106;
inline constexpr uint16_t kRcBadWord = 37;
inline constexpr uint16_t kRcCombinedElements = 25;

// The sections of an activated dictionary, with its preloaded paradigm
// (driver/dictdata.cpp); false when it carries no lemma records.
bool morphDataOf(const DictRecord& r, MorphData& md);

// ---- the reply ------------------------------------------------------------

struct ReplyCursor {
  uint8_t* at;
  uint32_t remaining;
  LX_UINT* used;
};
uint16_t putReplyByte(ReplyCursor& c, uint8_t byte);
uint16_t putReplyBytes(ReplyCursor& c, const uint8_t* bytes, size_t count);
// How a written word is cased.
struct WordCasing {
  bool capitalFirst;
  bool allCapitals;
};
// The casing of a coded word; letters without a capital of their own (ß)
// count as caseless, so "STRAßE" is a word of capitals.
WordCasing casingOf(const uint8_t* codes, size_t length);
// A coded word (at most 64 codes) in the output map's characters, cased;
// `text` takes up to kMaxReplyWordText bytes (ß may double). Answers the
// bytes written.
inline constexpr size_t kMaxReplyWordText = 2 * morphfmt::kMaxWord + 1;
size_t convertReplyWord(const uint8_t* codes, size_t length, const uint8_t* outputMap,
                        WordCasing casing, uint8_t content, uint8_t* text);
// One length-prefixed word through the output map: 73, or 93 when it does
// not fit (nothing written then).
uint16_t NlpPutReplyWord(ReplyCursor& c, const uint8_t* codes, size_t length,
                         const uint8_t* outputMap, WordCasing casing, uint8_t content);

// ---- the word engine the driver uses -----------------------------------------

struct CodedWord {
  uint8_t codes[morphfmt::kMaxWord + 1] = {};
  uint8_t small[morphfmt::kMaxWord + 1] = {};
  uint8_t length = 0;
  uint16_t caseFlags = 0;
};
struct MorphHit {
  uint8_t foundFlag = 0;  // 0 not found, 1 found, 2-5 after a rewrite
  uint32_t position = 0;  // entry position in the word section
  uint16_t value = 0;
  int subNumber = -1;
  uint8_t removed = 0;    // trailing codes the search removed
  // At a sentence begin: the entries of other spellings that differ from
  // the match only in case (at most three).
  bool wantVariants = false;
  uint8_t variantCount = 0;
  uint32_t variants[3] = {};
  // The word stands for its spelling in small letters when the dictionary
  // has one, not for its other spellings (set where a capital marks a name).
  bool smallSpelling = false;
  // Found after the elision split or a rewrite (found flags 2-5): the word
  // the dictionary matched, which the reply's base forms are compared with.
  bool rewritten = false;
  CodedWord matched;
};
// The driver runs on the word engine of the context's operations table
// (its `morphEngine` rows; the real ones are kMorphEngine's).

// ---- request functions --------------------------------------------------------

uint16_t NlpMorphAnalyse(LX_CB& cb, Context& ctx, uint8_t sentenceBegin);
uint16_t NlpMorphGenerate(LX_CB& cb, Context& ctx, uint8_t sentenceBegin);
uint16_t NlpMorphBoth(LX_CB& cb, Context& ctx);
uint16_t morphAnalyseEntry(LX_CB& cb, Context& ctx);
uint16_t morphGenerateEntry(LX_CB& cb, Context& ctx);

}  // namespace qvx::lex
