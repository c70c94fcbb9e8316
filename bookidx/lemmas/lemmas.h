// The linguistic half of the index phase: every word's lower-case form and
// the base forms (lemmas) the linguistic library gives for small-letter
// words, recorded as pairs of vocabulary numbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ground/builder.h"

namespace qvx::bookidx {

// Answers of the library that mean "no answer for this word": the build
// goes on with the next word.
inline bool lexNoAnswer(uint16_t rc) { return rc == 87 || rc == 37 || rc == 62 || rc == 65; }

// One (word, lemma) pair of vocabulary numbers. The pairs of one word stand
// together; the table is xg.lem_work, xg.lemmas pairs long.
struct LemmaPair {
  uint16_t word;
  uint16_t lemma;
};
inline LemmaPair* bldlempairs(XG& xg) { return reinterpret_cast<LemmaPair*>(xg.lem_work); }
inline const LemmaPair* bldlempairs(const XG& xg) {
  return reinterpret_cast<const LemmaPair*>(xg.lem_work);
}

// Where the dictionary file is: `name` when it opens, else the same file
// name in the folder that the environment variable DIVEZ names; empty when
// neither opens.
std::string bldfinddict(const char* name);

// lexopen's answer when the library's named lock cannot be had: its folder
// is unusable, or another program holds it past the wait (negative: no
// answer of the library).
inline constexpr int kLexNoLock = -1;

// Starts a linguistic context on the dictionary at `path` (activated by that
// path) and prepares cb for word requests: its element and reply area are
// held in the work record. 0; 4 when no context starts; kLexNoLock when
// no context could start because the library's named lock cannot be had; else the library's answer to the activation (9 for a
// damaged file). A context that was started is ended again.
int lexopen(const char* path, LX_CB& cb, XG& xg);
// Deactivates the dictionary, ends the context and releases the element and
// the reply area; the answers are not tested.
void lexclose(LX_CB& cb, XG& xg);
// lexclose when a context is open (DIVEZ); safe on every exit.
void bldlexclose(XG& xg);

// The base forms in a reply of the morphology request, read with bounds:
// nothing past `used` bytes (the whole `area` when used is 0 or larger than
// it), forms that are empty, longer than maxForm bytes or hold a NUL left
// out. A reply that ends
// early gives the forms read before its end.
struct MorphForm {
  const unsigned char* text;
  size_t len;
};
std::vector<MorphForm> bldmorphforms(const unsigned char* reply, size_t used, size_t area,
                                     size_t maxForm);

// Grows a table of `size` bytes by `extra` bytes (copying what it holds);
// size becomes the new size.
unsigned char* bumptbl(const char* name, unsigned char* table, size_t& size, size_t extra,
                       XG& xg);

// The first half of the index phase: opens the context (code 30 when the
// dictionary is missing or refused), adds the lower-case form of every word,
// sorts the word list (sorted = unique) and adds the lemmas and their pairs.
// The context stays open for the second half.
void bldlemmas(XG& xg);

}  // namespace qvx::bookidx
