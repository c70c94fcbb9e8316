// Numbers of digits and separators: decimal position, irregular grouping,
// the count of digit runs and hyphenated parts, by the language's decimal
// and group separators.
#include <vector>

#include "steps.h"

namespace qvx::lex::hand {

namespace {

constexpr uint16_t kGroupDigits = 3;

// One part between hyphens, read from its last character; false when it is
// no number.
bool readPart(const Frame& f, const TokenRecord& t, const std::u16string& codes, size_t from,
              size_t to, NumberStyle style, NumberShape& shape) {
  uint32_t digits = 0, runs = 0;
  bool grouped = false, inRun = false, decimal = false;
  for (size_t i = to; i > from; --i) {
    size_t at = i - 1;
    uint16_t c = codes[at];
    uint8_t cls = classOf(f, t.text[at]);
    if (cls == kClassSmall || cls == kClassCapital) return false;
    if (isDigitCode(c)) {
      ++digits;
      if (!inRun) ++runs;
      inRun = true;
      continue;
    }
    if (c == style.group) {
      if (digits != kGroupDigits || at + 1 == to || at == from) shape.irregular = true;
      grouped = true;
    } else if (c == style.decimal) {
      if (decimal) shape.irregular = true;
      if (shape.decimalAt < 0) shape.decimalAt = static_cast<int>(at);
      decimal = true;
    } else {
      return false;
    }
    shape.separators = true;
    digits = 0;
    inRun = false;
  }
  if (runs == 0) return false;
  if (grouped && digits > kGroupDigits) shape.irregular = true;
  shape.runs += runs;
  ++shape.parts;
  return true;
}

// The properties a shape gives, in this order; ids the token carries
// already are left as they are.
uint16_t markNumber(Frame& f, TokenRecord* t, const NumberShape& shape) {
  struct Mark {
    uint16_t id;
    uintptr_t value;
    bool wanted;
  };
  bool plainDigits = !shape.separators && shape.parts == 1;
  const Mark marks[] = {
      {prop::kNumber, 0, true},
      {prop::kDecimalAt, static_cast<uintptr_t>(shape.decimalAt + 1), shape.decimalAt >= 0},
      {prop::kNumberParts, plainDigits ? 1u : shape.runs, true},
      {prop::kIrregular, 0, shape.irregular},
      {prop::kHyphenParts, shape.parts, shape.parts > 1},
  };
  tok::PoolMark mark = tok::markPool(f.ctx, tok::kPool1);
  if (!reserveRecords(f.ctx, mark, 0, sizeof marks / sizeof marks[0])) return tok::kRcPoolFull;
  for (const Mark& m : marks)
    if (m.wanted) addOnce(f, t, m.id, m.value);
  return kChanged;
}

}  // namespace

bool readNumber(const Frame& f, const TokenRecord& t, const std::u16string& codes,
                NumberStyle style, NumberShape& shape) {
  size_t end = codes.size();
  for (size_t i = codes.size(); i > 0; --i) {
    if (!isHyphenCode(codes[i - 1])) continue;
    if (!readPart(f, t, codes, i, end, style, shape)) return false;
    end = i - 1;
  }
  return readPart(f, t, codes, 0, end, style, shape);
}

uint16_t stepNumber(Frame& f, NumberStyle style) {
  TokenRecord* t = f.current;
  if (!plainText(t)) return kNothing;
  std::u16string codes = codesOf(f, *t);
  NumberShape shape;
  if (!readNumber(f, *t, codes, style, shape)) return kNothing;
  return markNumber(f, t, shape);
}

}  // namespace qvx::lex::hand
