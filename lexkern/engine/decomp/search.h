// The compound decomposition search: a prepared word split into words of
// the request's dictionaries. Decomposition (kind 16), the compound aid and
// compound hyphenation all drive it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/engine.h"

namespace qvx::lex::engine {

inline constexpr int kDecompLevels = 10;        // parts of one decomposition
inline constexpr int kDecompAlternatives = 6;   // alternatives kept a level
inline constexpr int kDecompCandidates = 12;    // part candidates at one position
inline constexpr int kDecompOverflows = 25;     // an 11th level this often ends a kind's split
inline constexpr uint16_t kStatusNoDecomp = 0x10A;  // nothing decomposed (104)

// Part types: what a part may be.
enum PartType : uint8_t {
  kPartShort = 1,    // under 5 letters, no compound flags: only as a word's last part
  kPartLetter = 2,   // one letter
  kPartFull = 3,     // 5 letters or more, or flagged as a compound part
  kPartOnly = 4,     // (re-checked dictionaries) a word only inside compounds: never a last part
};

struct DecompPart {
  uint8_t start = 0;
  uint8_t length = 0;
  uint8_t type = 0;
  uint8_t slot = 0;    // dictionary slot (0-19) that holds the part
  uint16_t flags = 0;  // the entry's compound flags
};

struct Decomposition {
  const uint8_t* word = nullptr;  // the letter codes the parts' positions count in
  uint8_t kind = 0;   // the dictionaries' language kind (content byte)
  uint8_t count = 0;
  DecompPart parts[kDecompLevels];
};

// What the search is asked, and what it answers.
struct DecompSearch {
  // Every complete decomposition goes to `write` (else the first one ends
  // the search with `found`).
  bool writeRecords = false;
  // Without it, a decomposition is written only when it adds a part end to
  // those written before, and a sixth such one ends the search.
  bool further = true;
  bool markEnds = false;    // mark every alternative's end position (compound aid)
  bool shortFinal = false;  // a last part may leave the word's last letter
  uint8_t onlyKind = 0;     // not 0: split for this language kind only
  // A word no kind splits is split again in the second spelling of each
  // language of the request that has one (kinds 22, 4, 16, 21). Only for
  // callers that read no positions in their own word: the parts then count
  // in the rewritten letters, which may be fewer.
  bool extraPasses = false;
  // The word is a piece of a longer one (the compound aid's tails and cut
  // words): at level 0 a part of any type but 1 is taken, also as the
  // whole piece, so a piece that is one dictionary word counts as covered.
  bool pieceOfWord = false;
  // Writes one decomposition: 0 goes on, any other engine status ends the
  // search with it (518 when the output is full).
  uint16_t (*write)(Engine& e, const Decomposition& d, void* user) = nullptr;
  void* user = nullptr;

  // answers
  bool found = false;
  Decomposition first;  // without writeRecords: the decomposition that was found (one part: the word itself)
  uint16_t status = 0;  // 0 or the writer's status
  int written = 0;
  Decomposition best;         // the best partial decomposition
  uint8_t bestCovered = 0;    // letters it covers
  uint8_t endMarks[kMaxCodes + 1] = {};  // with markEnds: level + 1 at each part end
  uint8_t boundaryMarks[kDecompLevels] = {};  // per level: 1 or 2 when the boundary check marked it
  uint8_t markCount = 0;
  Decomposition marked;  // the decomposition whose boundaries were marked
};

// Splits the engine's prepared word (e.coded, e.small, e.length) into
// words of the request's listed dictionaries, one language kind of
// e.contents after the other; words under 5 letters are not split. Reads
// the dictionaries through matchWord, so the engine's word and flags stay
// as they are. Throws nothing: a dictionary fault ends that kind's split.
void NlpDecompSearch(Engine& e, DecompSearch& s);
// The same for another word (letter codes, `length` of them): a part of the
// engine's word, or the word with letters left out.
void NlpDecompSearchWord(Engine& e, const uint8_t* word, size_t length, DecompSearch& s);

// The part kind class of a language kind: 1 (kinds 3, 21), 2 (9, 12, 23),
// 3 (16), else 9.
uint8_t decompKindClass(uint8_t kind);
// Whether `word` (letter codes, either case) is one of the exception words.
bool decompExceptionWord(const uint8_t* word, size_t length);

}  // namespace qvx::lex::engine
