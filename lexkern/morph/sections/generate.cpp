// The form generator: the forms of one form number of a lemma, built from
// its stem, the paradigm's endings, letter shifts and string substitutions.
#include <algorithm>
#include <cstring>

#include "sections.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

using namespace morphfmt;
using dictfmt::get32;

struct Ending {
  const uint8_t* codes = nullptr;
  size_t length = 0;
  const uint8_t* shifts = nullptr;  // pairs of signed position and map
  size_t shiftCount = 0;
};

bool readEnding(const MorphData& md, uint32_t number, Ending& e) {
  if (!md.paradigms || md.paradigmsSize < kFirstParadigm) return false;
  size_t table = get32(md.paradigms + kEndingTable);
  if (table + 4 > md.paradigmsSize) return false;
  const uint8_t* t = md.paradigms + table;
  size_t size = md.paradigmsSize - table;
  uint32_t count = get32(t);
  if (number == 0 || number > count || 4 + 4 * size_t{number} > size) return false;
  size_t at = get32(t + 4 * size_t{number});
  if (at >= size) return false;
  e.length = t[at];
  if (at + 2 + e.length > size) return false;
  e.codes = t + at + 1;
  e.shiftCount = t[at + 1 + e.length];
  e.shifts = t + at + 2 + e.length;
  return at + 2 + e.length + 2 * e.shiftCount <= size;
}

bool isPlaceholder(uint8_t code) {
  return std::find(std::begin(kPlaceholders), std::end(kPlaceholders), code) != std::end(kPlaceholders);
}

// The stem's letter for a placeholder, or 0 when the stem has none.
uint8_t variableLetter(const Lemma& lemma, uint8_t code) {
  for (size_t i = 0; i < lemma.variableCount; ++i)
    if (lemma.variables[2 * i] == code) return lemma.variables[2 * i + 1];
  return 0;
}

void applyShift(Form& f, int8_t position, uint8_t map) {
  int at = position < 0 ? f.length + position : position;
  if (at < 0 || at >= f.length) return;
  const LetterTable& table = map == kShiftUsesMapB ? kShiftMapB : kShiftMapA;
  uint8_t code = f.codes[at];
  f.codes[at] = isCapital(code) ? kCapitalMap[table[kSmallMap[code]]] : table[code];
}

// Builds one form; false when it does not fit the word buffer.
bool buildForm(const Lemma& lemma, const Ending& e, Form& f) {
  std::memset(&f, 0, sizeof f);
  size_t n = 0;
  bool marker = e.length && e.codes[0] == kLetterInnerMark;
  if (!marker) {
    std::memcpy(f.codes, lemma.codes, lemma.stemLength);
    n = lemma.stemLength;
  }
  for (size_t i = 0; i < e.length; ++i) {
    uint8_t code = e.codes[i];
    if (isPlaceholder(code) && !(code = variableLetter(lemma, code))) continue;
    if (n == kMaxWord) return false;
    f.codes[n++] = code;
  }
  f.length = static_cast<uint8_t>(n);
  for (size_t i = 0; i < e.shiftCount; ++i)
    applyShift(f, static_cast<int8_t>(e.shifts[2 * i]), e.shifts[2 * i + 1]);
  return n > 0;
}

}  // namespace

uint16_t generateForms(const MorphData& md, const Lemma& lemma, const Paradigm& paradigm,
                       uint32_t formNumber, std::vector<Form>& out) {
  out.clear();
  if (formNumber == 0 || formNumber > paradigm.endings.size()) return kRcNoBaseForm;
  SubstitutionData subs = substitutionsOf(md);
  for (uint32_t number : paradigm.endings[formNumber - 1]) {
    Ending e;
    if (!readEnding(md, number, e)) return kRcNoBaseForm;
    Form f;
    if (!buildForm(lemma, e, f)) continue;  // a form past the word buffer is left out
    uint16_t length = f.length;
    if (lemma.substitutions) NlpMorphSubstitute(subs, lemma.substitutions, f.codes, kMaxWord, length, 1);
    // A form whose part letters do not apply is not one of the lemma's.
    if (lemma.partLetterCount &&
        !NlpMorphPartLetters(lemma.partLetters, lemma.partLetterCount, f.codes, kMaxWord, length, 1))
      continue;
    f.length = static_cast<uint8_t>(length);
    f.codes[f.length] = 0;
    bool known = std::any_of(out.begin(), out.end(), [&](const Form& o) {
      return o.length == f.length && std::memcmp(o.codes, f.codes, f.length) == 0;
    });
    if (!known && f.length) out.push_back(f);
  }
  return kRcOk;
}

}  // namespace qvx::lex
