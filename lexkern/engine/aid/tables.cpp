// The aid's per-length tables and the first-letter pairs some alphabets rule out.
#include "candidates.h"

namespace qvx::lex::engine {
namespace {

constexpr size_t kTableLength = 30;
constexpr uint8_t kTolerance[kTableLength] = {0, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3,
                                              3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5};
constexpr uint8_t kBudget[kTableLength] = {2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4,
                                           5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
namespace tables { constexpr uint8_t kLongWord = 5; }  // tolerance and budget of 30 letters and more

struct LetterPair {
  uint8_t candidate, word;
};
// Alphabet kind 9: candidates starting with these letters are no
// proposals for words starting with the paired ones.
constexpr LetterPair kPairsKind9[] = {{1, 55}, {1, 45}, {15, 48}, {45, 55}, {45, 1},
                                      {48, 15}, {55, 1}, {55, 45}};
// Kinds 11, 12 and 23.
constexpr LetterPair kPairsOther[] = {{1, 55}, {15, 59}, {29, 55}, {32, 59},
                                      {55, 29}, {55, 1}, {59, 15}, {59, 32}};

template <size_t N>
bool listed(const LetterPair (&pairs)[N], uint8_t candidate, uint8_t word) {
  for (const LetterPair& p : pairs)
    if (p.candidate == candidate && p.word == word) return true;
  return false;
}

}  // namespace

uint8_t aidTolerance(size_t length) { return length < kTableLength ? kTolerance[length] : tables::kLongWord; }
uint8_t aidBudget(size_t length) { return length < kTableLength ? kBudget[length] : tables::kLongWord; }

bool firstLettersRuledOut(uint8_t content, uint8_t candidate, uint8_t word) {
  if (content == 9) return listed(kPairsKind9, candidate, word);
  if (content == 11 || content == 12 || content == 23) return listed(kPairsOther, candidate, word);
  return false;
}

}  // namespace qvx::lex::engine
