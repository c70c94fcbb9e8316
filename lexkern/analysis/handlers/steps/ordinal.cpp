// English ordinals: digits and a suffix ("21st", "2d"), marked with what
// the suffix says and where the last digit is.
#include "steps.h"

namespace qvx::lex::hand {

namespace {

namespace ordinal { constexpr uint16_t kS = 19, kT = 20, kN = 14, kD = 4, kR = 18, kH = 8; }

bool isLetter(const Frame& f, unsigned char b) {
  uint8_t c = classOf(f, b);
  return c == kClassSmall || c == kClassCapital;
}

// The suffix a number takes by its last two digits.
std::u16string expectedSuffix(uint16_t last, uint16_t tens) {
  // A tens digit of 1 overrides the last digit, so 11, 12 and 13 take "th" where 21, 22 and 23
  // take "st", "nd" and "rd".
  if (tens == 1) return {ordinal::kT, ordinal::kH};
  switch (last) {
    case 1: return {ordinal::kS, ordinal::kT};
    case 2: return {ordinal::kN, ordinal::kD};
    case 3: return {ordinal::kR, ordinal::kD};
    default: return {ordinal::kT, ordinal::kH};
  }
}

bool isOrdinalSuffix(const std::u16string& s) {
  for (const char16_t* known : {u"\x13\x14", u"\x0e\x04", u"\x12\x04", u"\x14\x08"})
    if (s == known) return true;  // st, nd, rd, th
  return false;
}

}  // namespace

// Splits the token into leading number and letter ending, lets readNumber judge the number, then
// marks the token. An ending that disagrees with the number, as in "21th", is still an ordinal but
// also gets kOrdinalOdd.
uint16_t stepOrdinal(Frame& f) {
  TokenRecord* t = f.current;
  if (!plainText(t) || t->length < 2) return kNothing;
  std::u16string folded = codesOf(f, *t, true);
  size_t n = folded.size();
  // Two letters count as the suffix only from three characters up, so lastDigit below cannot wrap
  // under zero: "2d" gives suffix 1 and lastDigit 0, "21st" gives 2 and 1.
  size_t suffix = isLetter(f, t->text[n - 1]) && n >= 3 && isLetter(f, t->text[n - 2]) ? 2 : 1;
  if (!isLetter(f, t->text[n - suffix])) return kNothing;
  size_t lastDigit = n - suffix - 1;
  if (!isDigitCode(folded[lastDigit])) return kNothing;
  std::u16string ending = folded.substr(n - suffix);
  if (suffix == 1 ? ending[0] != ordinal::kD : !isOrdinalSuffix(ending)) return kNothing;

  std::u16string digits = folded.substr(0, n - suffix);
  NumberShape shape;
  // The digits are a prefix of the token, so their indexes still match t->text, which readNumber
  // also reads. Hyphenated numbers such as "1-2nd" have two parts and are refused.
  if (!readNumber(f, *t, digits, kEnglish, shape) || shape.parts != 1) return kNothing;
  uint16_t last = digits[lastDigit] - code::kDigit0;
  // A single digit, or a separator before the last digit, counts as tens 0.
  uint16_t tens = lastDigit > 0 && isDigitCode(digits[lastDigit - 1]) ? digits[lastDigit - 1] - code::kDigit0 : 0;
  bool odd = shape.decimalAt >= 0 || (suffix == 2 && ending != expectedSuffix(last, tens));

  tok::PoolMark mark = tok::markPool(f.ctx, tok::kPool1);
  // Four is the most this step adds, so the pool can only run out here, before the token is
  // marked.
  if (!reserveRecords(f.ctx, mark, 0, 4)) return tok::kRcPoolFull;
  addOnce(f, t, prop::kOrdinal, 0);
  addOnce(f, t, prop::kLastDigit, reinterpret_cast<uintptr_t>(t->text + lastDigit));
  if (suffix == 1) addOnce(f, t, prop::kOrdinalShort, 0);
  if (odd) addOnce(f, t, prop::kOrdinalOdd, 0);
  return kChanged;
}

}  // namespace qvx::lex::hand
