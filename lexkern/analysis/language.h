// The language a context's tokenizer is set up for: what the language
// set-up binds and the language handlers read.
#pragma once
#include <cstdint>

namespace qvx::lex {

struct Context;
namespace tok {
struct TokenRecord;
}

// A unit's language handler: runs over the tokens from `first` to `last`
// (both may be replaced when tokens are joined or split) with the request's
// dictionary tokens. 73 changed or nothing to do, 64 nothing at all; other
// answers are failures.
using LanguageHandler = uint16_t (*)(Context& ctx, tok::TokenRecord*& first,
                                     tok::TokenRecord*& last, uint16_t dictCount,
                                     const uint8_t* dictTokens);

// Zeroed with the text-analysis state, so every member's zero is "not set".
struct TokLanguage {
  uint16_t id;                 // language of the last set-up (0: none yet)
  uint16_t sentenceEnd;        // code that ends a sentence
  const uint8_t* vowelCodes;   // 36-byte vowel code table, or null
  LanguageHandler handler;     // null until the first set-up
  uint32_t handlerRow;         // row of the language handler table
  uint32_t stateWord;          // a handler's own state, cleared at set-up
  void* japanese;              // segmenter blocks, made on demand
  void* chinese;
};

}  // namespace qvx::lex
