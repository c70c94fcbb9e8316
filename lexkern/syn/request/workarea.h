// The look-up's work area, one per context: the word's base forms, the
// decoder and the two item tables, all fixed slots.
#pragma once
#include <cstddef>
#include <cstdint>

#include "syn/section/decoder.h"
#include "qvx/dict/morphformat.h"
#include "qvx/dict/synsection.h"

namespace qvx::lex::syn {

inline constexpr size_t kWorkAreaSize = 29344;
inline constexpr int kMaxBaseForms = 10;
inline constexpr int kMaxItems = static_cast<int>(synfmt::kMaxRecordItems);

struct BaseForm {
  uint16_t length = 0;
  uint8_t codes[morphfmt::kMaxWord + 1] = {};
  uint32_t wordNumber = 0;  // the key into the synonym section
};

struct TextSlot {
  uint8_t text[synfmt::kMaxText] = {};
  uint16_t length = 0;
  bool escape = false;
};

struct WorkArea {
  BaseForm forms[kMaxBaseForms];
  int formCount = 0;
  Decoder decoder;
  TextSlot kept[kMaxItems];    // the synonyms one record delivered
  int keptCount = 0;
  TextSlot pieces[kMaxItems];  // the pieces of the synonym being read
  int pieceCount = 0;
};
static_assert(sizeof(WorkArea) <= kWorkAreaSize, "the work area's slots fit its block");

}  // namespace qvx::lex::syn
