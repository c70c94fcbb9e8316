// The language handlers: by the current token's content, which of the
// steps each language runs and in which order.
#include "analysis/handlers/steps/steps.h"

namespace qvx::lex::hand {

namespace {

constexpr uint16_t kSwissGerman = 4839;
constexpr uint16_t kBrazilianPortuguese = 16072;

using Step = uint16_t (*)(Frame&);

uint16_t europeanNumber(Frame& f) { return stepNumber(f, kEuropean); }
uint16_t englishNumber(Frame& f) { return stepNumber(f, kEnglish); }

// The European handlers: Roman numerals, hyphenated words, numbers with a
// decimal comma and elided articles, each where the language has it.
uint16_t european(Frame& f, Step joined, Step number, Step elision) {
  switch (f.current->content) {
    case 2:
      return stepRoman(f);
    case 8:
      return joined ? joined(f) : kNothing;
    case 12:
      return number ? number(f) : kNothing;
    case 9: case 10: case 11: case 13: case 14: case 15:
      return elision ? elision(f) : kNothing;
    default:
      return kNothing;
  }
}

// Digit groups, then the patterns and the number; Pattern 3 runs after
// Pattern 2 whatever it answered, the rest only after "nothing to do".
uint16_t american12(Frame& f) {
  uint16_t groups = stepDigitGroups(f);
  if (groups != kNothing) return groups;
  uint16_t clock = stepPattern2(f);
  if (clock != kNothing && clock != kChanged) return clock;
  uint16_t rc = chain(f, stepPattern3, englishNumber, stepPattern4);
  return rc == kNothing ? clock : rc;
}

uint16_t english(Frame& f, bool american) {
  switch (f.current->content) {
    case 2:
      return stepRoman(f);
    case 8:
      return american ? chain(f, stepHyphen, stepSignJoin, stepApostropheS, stepSlash)
                       : chain(f, stepHyphen, stepApostropheS, stepSlash);
    case 12:
      return american ? american12(f) : englishNumber(f);
    case 5: case 6: case 7:
      return stepOrdinal(f);
    case 9: case 10: case 11:
      return stepContraction(f);
    case 13: case 14: case 15:
      return chain(f, stepOrdinal, stepContraction);
    default:
      return kNothing;
  }
}

}  // namespace

uint16_t handlerPlain(Frame& f) { return european(f, stepHyphen, nullptr, nullptr); }
uint16_t handlerFinnish(Frame& f) { return handlerPlain(f); }
uint16_t handlerSwedish(Frame& f) { return handlerPlain(f); }
uint16_t handlerNordic(Frame& f) { return european(f, stepHyphen, europeanNumber, nullptr); }
uint16_t handlerDanish(Frame& f) { return handlerNordic(f); }
uint16_t handlerDutch(Frame& f) { return handlerNordic(f); }
uint16_t handlerSpanish(Frame& f) { return handlerNordic(f); }
uint16_t handlerIcelandic(Frame& f) { return handlerNordic(f); }
uint16_t handlerGerman(Frame& f) {
  return european(f, stepHyphen, f.language == kSwissGerman ? nullptr : europeanNumber, nullptr);
}
uint16_t handlerPortuguese(Frame& f) {
  return european(f, f.language == kBrazilianPortuguese ? stepHyphen : stepClitic, europeanNumber,
                  nullptr);
}
uint16_t handlerFrench(Frame& f) { return european(f, stepHyphen, nullptr, stepElisionA); }
uint16_t handlerItalian(Frame& f) { return european(f, stepClitic, europeanNumber, stepElisionB); }
uint16_t handlerCatalan(Frame& f) { return european(f, stepHyphen, europeanNumber, stepElisionC); }
uint16_t handlerBritish(Frame& f) { return english(f, false); }
uint16_t handlerAmerican(Frame& f) { return english(f, true); }
uint16_t handlerNone(Frame&) { return kNothingAtAll; }

}  // namespace qvx::lex::hand
