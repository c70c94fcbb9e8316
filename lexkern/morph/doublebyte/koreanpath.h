// Function 17's answers on a double-byte page, in the rows the reply is
// written from, and the Korean analyser's answer among them.
#pragma once
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

struct Context;
struct CodedWord;

inline constexpr int kMaxWideRows = 12;
inline constexpr size_t kMaxWideForm = 80;

// One base form of the reply: its 13-byte head (tag, type, two values; the
// form count is the writer's) and its form in the page's bytes.
struct WideRow {
  uint8_t tag[7];
  uint8_t type;
  uint16_t first;   // the part-of-speech id or the analyser's category
  uint16_t second;  // the entry number or the analyser's sub-code
  uint8_t form[kMaxWideForm];
  uint8_t formLength;  // 0: the form is the input word
  bool shifted;        // the form is double-byte text the reply puts between shift codes
};

struct WideAnswer {
  uint16_t count = 0;
  uint16_t dictToken = 0;  // the dictionary that answered, 0 when several were asked
  WideRow rows[kMaxWideRows];
};

// The Korean analyser on the coded word of page 933 or 944 (mode 1, depth
// 3): 73 or 75 with the analyses' base forms in the page's code, 87 when
// nothing was found or the word has no Johab code, 60, or the look-up's
// code.
uint16_t NlpMorphKorean(LX_CB& cb, Context& ctx, const CodedWord& w, WideAnswer& out);

}  // namespace qvx::lex
