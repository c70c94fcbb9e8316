// The steps the language handlers are made of; each answers 73 when it
// changed the unit, 74 when it had nothing to do, or a failure code.
#pragma once
#include "analysis/handlers/walk/frame.h"

namespace qvx::lex::hand {

// Separators of a number: decimal and group.
struct NumberStyle {
  uint16_t decimal;
  uint16_t group;
};
inline constexpr NumberStyle kEuropean = {code::kComma, code::kFullStop};
inline constexpr NumberStyle kEnglish = {code::kFullStop, code::kComma};

// What a number's text shows.
struct NumberShape {
  bool irregular = false;
  int decimalAt = -1;  // index of the last decimal separator
  uint32_t runs = 0;   // runs of digits
  uint32_t parts = 0;  // parts between hyphens
  bool separators = false;
};
// Reads the codes as a number of the style: false when they are none.
bool readNumber(const Frame& f, const TokenRecord& t, const std::u16string& codes, NumberStyle style,
                NumberShape& shape);

uint16_t stepRoman(Frame& f);
uint16_t stepNumber(Frame& f, NumberStyle style);
uint16_t stepElisionA(Frame& f);
uint16_t stepElisionB(Frame& f);
uint16_t stepElisionC(Frame& f);
uint16_t stepHyphen(Frame& f);
uint16_t stepClitic(Frame& f);
uint16_t stepContraction(Frame& f);
uint16_t stepApostropheS(Frame& f);
uint16_t stepSlash(Frame& f);
uint16_t stepSignJoin(Frame& f);
uint16_t stepOrdinal(Frame& f);
uint16_t stepDigitGroups(Frame& f);
uint16_t stepPattern2(Frame& f);
uint16_t stepPattern3(Frame& f);
uint16_t stepPattern4(Frame& f);

// The handler of a row of the language table.
Handler handlerOfRow(uint32_t row);
uint16_t languageOfRow(uint32_t row);

}  // namespace qvx::lex::hand
