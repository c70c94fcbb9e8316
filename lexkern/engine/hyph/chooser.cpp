// The preferred-point chooser: which hyphen point of a marked word is taken
// before a given line end.
#include "hyph.h"

#include "qvx/dict/hyphformat.h"

namespace qvx::lex::engine {

// Ranks marks for choosePoint, a higher number winning; 0 means the word cannot break there.
int markPriority(uint8_t mark) {
  switch (mark) {
    case hyphfmt::kMarkHyphen: return 5;
    case hyphfmt::kMarkCompound: return 4;
    case hyphfmt::kMarkKindB: return 3;
    case hyphfmt::kMarkKindA: return 2;
    case hyphfmt::kMarkPoint: return 1;
    default: return 0;
  }
}

// Points are tried left to right. Without kHyphPreferred the last one wins; with it, a weaker mark
// replaces the choice only when more than `range` letters further on. With range 3, a hyphen at 4
// holds against a kMarkPoint at 7 but loses to one at 8.
HyphChoice choosePoint(const hyph::Marked& m, size_t lineEnd, size_t minBefore, uint8_t mode, size_t range) {
  HyphChoice choice;
  for (size_t p = minBefore; p <= lineEnd && p < m.length; ++p) {
    if (p == 0 || !markPriority(m.marks[p])) continue;
    bool take = choice.point == 0 || !(mode & kHyphPreferred) || p - choice.point > range ||
                markPriority(m.marks[choice.point]) <= markPriority(m.marks[p]);
    if (take) choice.point = static_cast<uint8_t>(p);
  }
  if (choice.point) choice.changed = m.before[choice.point] || m.after[choice.point] || m.again[choice.point];
  return choice;
}

}  // namespace qvx::lex::engine
