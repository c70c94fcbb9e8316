// The answer for the words of a request, where the engine answers for the
// request: function 1 answers 73 whenever it ran and puts each word's own
// answer in its element; function 24 writes a user list's entry into a
// reply area. Every caller in text analysis asks through these two.
#pragma once
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

struct Context;

inline constexpr uint16_t kWordFound = 73;
inline constexpr uint16_t kWordNotFound = 87;
inline constexpr uint16_t kWordNoMatch = 37;

// Function 1 over the request's elements with the spelling verification
// switched on: 73 when every element's word was found, else the first
// element's own answer that is not 73 (87 not found, 37 no word in it);
// when the request did not run, its own answer (86, 11, 13, ...).
uint16_t verifyWords(Context& ctx, LX_CB& cb);

// The words' answer of a function-1 request that has run (`requestRc`):
// what verifyWords answers.
uint16_t wordsAnswer(const LX_CB& cb, uint16_t requestRc);

// Function 24 on the request's first word, with a reply area of its own for
// a user list's entry: 73 found, 87 not found, another code on failure.
uint16_t lookupWord(Context& ctx, LX_CB& cb);

// Whether an answer of these two only says how the word stands (found, not
// found, no word), not that the request failed.
inline bool isWordAnswer(uint16_t rc) {
  return rc == kWordFound || rc == kWordNotFound || rc == kWordNoMatch;
}

}  // namespace qvx::lex
