// The exception words of the decomposition: words ending in "s" whose
// final "s" is not a linking letter, so a part after them may begin with
// that same "s" (docs/decomposition.md lists them).
#include <cstring>

#include "qvx/lexkern/lettercode.h"
#include "search.h"

namespace qvx::lex::engine {
namespace {

constexpr size_t kExceptionLetters = 15;

// One place for the words, as text; a-z are letter codes 1-26.
constexpr const char* kExceptionWords[] = {
    "bus",   "gas",   "glas",  "huis",  "kaas",  "kas",   "mens",  "muis",  "neus",
    "reis",  "vis",   "was",   "roos",  "kruis", "prijs", "dans",  "kans",  "kus",
    "das",   "vaas",  "haas",  "doos",  "kous",  "pers",  "jas"};
static_assert(sizeof kExceptionWords / sizeof kExceptionWords[0] == 25);

bool sameWord(const char* text, const uint8_t* word, size_t length) {
  size_t n = std::strlen(text);
  if (n != length || n > kExceptionLetters) return false;
  for (size_t i = 0; i < n; ++i)
    if (kSmallMap[word[i]] != static_cast<uint8_t>(text[i] - 'a' + 1)) return false;
  return true;
}

}  // namespace

bool decompExceptionWord(const uint8_t* word, size_t length) {
  for (const char* text : kExceptionWords)
    if (sameWord(text, word, length)) return true;
  return false;
}

}  // namespace qvx::lex::engine
