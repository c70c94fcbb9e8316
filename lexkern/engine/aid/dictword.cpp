// The word as one dictionary of the aid sees it: through that dictionary's
// alphabet (or the built-in alphabet of language kind 15), with a leading
// elided clitic of its language set aside.
#include <cstring>

#include "aidstate.h"
#include "engine/engineint.h"
#include "engine/lexdata/langdata.h"
#include "engine/section.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::engine {
namespace {

constexpr uint8_t kBuiltinAlphabetKind = 15;
constexpr uint8_t kLastBuiltinLetter = kLetterInnerMark;  // blank, a-z, apostrophe, hyphen: 0-28
constexpr size_t kMinRest = 2;  // letters left after a clitic for it to be set aside

// Kind 15 spells its words in the 29 characters blank, a-z, apostrophe and
// hyphen (codes 0-28). An accented Latin letter has no place there and is
// taken as its base letter; any other value stays as it is and so matches
// only itself.
LetterTable builtinAlphabet() {
  LetterTable t{};
  for (unsigned c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
  for (unsigned c = kLastBuiltinLetter + 1; c < 62; ++c)
    if (kCacheBucket[c] <= kLastBuiltinLetter) t[c] = kCacheBucket[c];
  return t;
}
const LetterTable kBuiltinAlphabet = builtinAlphabet();

// The dictionary's own alphabet map (small letter code -> sort value), or
// null when it has no word section of its own (a user dictionary).
const uint8_t* ownAlphabet(Engine& e) {
  Section s;
  return e.dict && openSection(e, s) ? s.alphabet : nullptr;
}

// The length of the elided prefix and its apostrophe at the word's start,
// when the language lists that prefix; 0 otherwise.
size_t leadingClitic(const Context& ctx, uint8_t content, const uint8_t* small, size_t length) {
  const uint8_t* mark = static_cast<const uint8_t*>(std::memchr(small, kLetterWordMark, length));
  if (!mark || mark == small) return 0;
  size_t prefix = static_cast<size_t>(mark - small);
  if (length - prefix - 1 < kMinRest) return 0;
  return listed(languageData(ctx, content).prefixes, small, prefix) ? prefix + 1 : 0;
}

}  // namespace

void bindWord(Engine& e, AidState& a) {
  const uint8_t* own = ownAlphabet(e);
  bool builtin = a.content == kBuiltinAlphabetKind;
  for (unsigned c = 0; c < 256; ++c) {
    uint8_t sort = own ? own[kSmallMap[c]] : kSmallMap[c];
    a.sortMap[c] = builtin ? kBuiltinAlphabet[c] : static_cast<uint8_t>(c);
    a.map[c] = a.sortMap[sort];
  }
  size_t clitic = leadingClitic(*e.ctx, a.content, a.small, a.smallLength);
  a.lists[a.list].cliticLength = static_cast<uint8_t>(clitic);
  a.length = a.smallLength - clitic;
  for (size_t i = 0; i < a.length; ++i) a.word[i] = a.map[a.coded[clitic + i]];
  a.word[a.length] = 0;
  a.tolerance = aidTolerance(a.length);
  a.budget = aidBudget(a.length);
  a.prefixLetters = a.length >= 4 ? 4 : 3;
  a.prefixAllowance = a.budget <= 3 ? 1 : 2;
}

}  // namespace qvx::lex::engine
