// The pipeline's fixed tables: type codes of the result records by structure
// byte, class masks of the engine's part-of-speech codes and of the
// tokenizer's class values, and the class mask selected by lx_pos_f.
#include <iterator>

#include "analysis.h"

namespace qvx::lex::pipe {
namespace {

// Type codes by column: 0x4005, 0x400C, 0x4006, 0x4004, 0x403D.
struct TypeRow {
  uint8_t structure;
  uint8_t codes[5];
};
constexpr uint8_t kWhole[5] = {20, 6, 15, 10, 10};
constexpr uint8_t kPart[5] = {10, 5, 6, 5, 5};
constexpr uint8_t kPartOfPart[5] = {6, 3, 5, 4, 4};

constexpr uint8_t kWholeKeys[] = {0x00, 0x01, 0x02, 0x10, 0x20, 0x21, 0x30};
constexpr uint8_t kPartKeys[] = {0x03, 0x40, 0x41, 0x42, 0x43, 0x80, 0x81,
                                 0x82, 0x83, 0x90, 0x91, 0xC0, 0xC1, 0xC2};
constexpr uint8_t kPartOfPartKey = 0xC3;

int columnOf(uint16_t id) {
  switch (id) {
    case kPropWord: return 0;
    case kPropSynonym: return 1;
    case kPropBase: return 2;
    case kPropWordForm: return 3;
    case kPropPhonetic: return 4;
    default: return -1;
  }
}

bool holds(const uint8_t* begin, const uint8_t* end, uint8_t key) {
  for (const uint8_t* k = begin; k != end; ++k)
    if (*k == key) return true;
  return false;
}

}  // namespace

uint8_t typeCodeOf(uint8_t structure, uint16_t id) {
  int column = columnOf(id);
  if (column < 0) return 0;
  if (holds(std::begin(kWholeKeys), std::end(kWholeKeys), structure)) return kWhole[column];
  if (holds(std::begin(kPartKeys), std::end(kPartKeys), structure)) return kPart[column];
  if (structure == kPartOfPartKey) return kPartOfPart[column];
  return 0;
}

uint8_t NlpPosMask(uint8_t code) {
  switch (code) {
    case 0: return 4;
    case 1: case 10: case 11: case 12: return 32;
    case 2: case 8: case 9: case 13: return 64;
    case 3: return 16;
    case 4: return 8;
    case 5: return 128;
    case 6: return 1;
    case 7: return 2;
    default: return 0xFF;
  }
}

uint8_t classValueMask(uintptr_t value) {
  switch (value) {
    case 13: return 32;
    case 18: return 16;
    case 19: case 23: case 24: case 102: case 104: case 106: case 107: return 64;
    case 97: case 103: return 255;
    default: return 0;
  }
}

uint8_t classMaskOf(uint8_t posFlag) {
  constexpr uint8_t kMasks[] = {0xFF, 0x40, 0x50, 0x60, 0x70, 0x00};
  return posFlag < std::size(kMasks) ? kMasks[posFlag] : 0xFF;
}

}  // namespace qvx::lex::pipe
