// The default classification: what the classes of a text token's
// characters say about it (capitals, capitalised, number, word).
#include "frame.h"
#include "walk.h"

namespace qvx::lex::hand {

using namespace tok;

namespace {

constexpr int kAtFront = 1;
constexpr int kAtEnd = 0;

// Every byte after the first is a small letter.
bool smallAfterFirst(const TokenRecord& t, const uint8_t* classes) {
  // The bytes are looked up one by one in the class table, so compound and two-byte tokens are
  // refused before any text is read.
  if (t.type != kTypeText || isCompound(t) || (t.flags & kFlagTwoByte) || !t.text) return false;
  for (uint16_t i = 1; i < t.length; ++i)
    if (classes[t.text[i]] != kClassSmall) return false;
  // The first byte is left to the caller's content test; a one-byte token passes because the loop
  // has nothing to check.
  return t.length > 0;
}

uint16_t markWord(Context& ctx, TokenRecord* t) {
  uint16_t rc = NlpAddProperty(ctx, t, prop::kWord, 0, kAtEnd);
  // The flag follows the property, so a failed add leaves the token without either.
  if (rc == kRcOk) t->flags |= kFlagWord;
  return rc;
}

uint16_t markNumber(Context& ctx, TokenRecord* t) {
  PoolMark mark = markPool(ctx, kPool1);
  // Room for both properties is secured first, so a full pool cannot leave a number without its
  // part count.
  if (!reserveRecords(ctx, mark, 0, 2)) return kRcPoolFull;
  if (!NlpFindProperty(ctx, t, prop::kNumber)) NlpAddProperty(ctx, t, prop::kNumber, 0, kAtEnd);
  if (!NlpFindProperty(ctx, t, prop::kNumberParts))
    NlpAddProperty(ctx, t, prop::kNumberParts, 1, kAtEnd);
  return kChanged;
}

}  // namespace

uint16_t NlpClassifyToken(Context& ctx, TokenRecord* token, const uint8_t* byteClasses) {
  if (!token) return kRcBadToken;
  switch (token->content) {
    case 2:
      return NlpAddProperty(ctx, token, prop::kCapitals, 0, kAtFront);
    case 3:
      // Content 3 alone is not enough: one later byte that is no small letter leaves the token
      // unmarked.
      if (!smallAfterFirst(*token, byteClasses)) return kNothing;
      return NlpAddProperty(ctx, token, prop::kCapitalised, 0, kAtEnd);
    case 4:
      return markNumber(ctx, token);
    case 5: case 6: case 7: case 13: case 14: case 15: {
      // For these contents beginType decides: 4 or 8 makes the token a word, another answer leaves
      // it as it is.
      uint32_t begin = beginType(ctx, *token);
      return begin == 4 || begin == 8 ? markWord(ctx, token) : kNothing;
    }
    case 8: case 12:
      return markWord(ctx, token);
    default:
      return kNothing;
  }
}

}  // namespace qvx::lex::hand
