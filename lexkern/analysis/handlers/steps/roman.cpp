// Roman numerals: the token's capitals read from the last to the first by
// a state machine that accepts the standard numerals only.
#include "steps.h"

namespace qvx::lex::hand {

namespace {

constexpr uint8_t kReject = 255;
namespace roman { constexpr uint16_t kC = 131, kD = 132, kI = 137, kL = 140, kM = 141, kV = 150, kX = 152; }

// The state after one more letter (read leftwards), or kReject.
uint8_t nextState(uint8_t s, uint16_t letter) {
  static constexpr uint8_t kAfterC[] = {14, 14, 15, kReject, 18, 18, kReject};  // s = 12..18
  static constexpr uint8_t kAfterI[] = {1, 2, 3, kReject, kReject, 4, 4};       // s = 0..6
  static constexpr uint8_t kAfterX[] = {6, 9, 9, 9, 9, 9, 8, 11, 10, 8, kReject, kReject, kReject, 11};
  switch (letter) {
    case roman::kC:
      if (s > 11) return s <= 18 ? kAfterC[s - 12] : kReject;
      return s < 6 ? 13 : 12;
    case roman::kD:
      if (s > 11) return s < 16 ? 18 : kReject;
      return 16;
    case roman::kI:
      return s < 7 ? kAfterI[s] : kReject;
    case roman::kL:
      if (s < 6) return 7;
      if (s <= 10) return s == 7 ? kReject : 11;
      return kReject;
    case roman::kM:
      return s < 12 ? 17 : 18;
    case roman::kV:
      if (s == 0) return 5;
      return s <= 3 ? 4 : kReject;
    case roman::kX:
      return s < 14 ? kAfterX[s] : kReject;
    default:
      return kReject;
  }
}

}  // namespace

uint16_t stepRoman(Frame& f) {
  TokenRecord* t = f.current;
  if (!plainText(t)) return kNothing;
  uint8_t s = 0;
  for (uint16_t i = t->length; i > 0; --i) {
    s = nextState(s, codeOf(f, t->text[i - 1]));
    if (s == kReject) return kNothing;
  }
  return addOnce(f, t, prop::kRoman, 0);
}

}  // namespace qvx::lex::hand
