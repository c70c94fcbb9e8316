// The Dutch boundary words: loanwords often typed without their grave accent
// ("premiere"), which a break at their boundary writes with it
// ("premi-ère").
#include "boundarywords.h"

#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::engine::hyph {
namespace {

constexpr uint8_t kLetterEGrave = 30;

struct BoundaryWord {
  uint8_t letters[12];  // small letter codes
  uint8_t length;
  uint8_t point;   // the boundary: letters before it
  uint8_t letter;  // what the letter after it becomes
};

// Letter codes: a 1, b 2, c 3, e 5, i 9, m 13, p 16, r 18.
constexpr BoundaryWord kWords[] = {
    {{2, 1, 18, 18, 9, 5, 18, 5}, 8, 5, kLetterEGrave},   // barriere: barri-ère
    {{3, 1, 18, 18, 9, 5, 18, 5}, 8, 5, kLetterEGrave},   // carriere: carri-ère
    {{16, 18, 5, 13, 9, 5, 18, 5}, 8, 5, kLetterEGrave},  // premiere: premi-ère
};

bool sameWord(const BoundaryWord& w, const Marked& m) {
  if (w.length != m.length) return false;
  for (size_t i = 0; i < w.length; ++i)
    if (kSmallMap[m.letters[i]] != w.letters[i]) return false;
  return true;
}

}  // namespace

uint8_t boundaryWordLetter(const Marked& m, size_t p) {
  for (const BoundaryWord& w : kWords)
    if (w.point == p && sameWord(w, m)) return w.letter;
  return 0;
}

}  // namespace qvx::lex::engine::hyph
