// The records of a rules file: their types, their lengths and the byte
// layout of the item records, written and read field by field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qvx/buildcmn/framing.h"
#include "qvx/buildcmn/rulesdata.h"

namespace qvx::rules {

// Record types.
enum : uint16_t {
  kTopicGroup = 16,
  kFigureGroup = 17,
  kCaptionGroup = 18,
  kAlertGroup = 19,
  kReferenceGroup = 20,
  kTermListGroup = 23,
  kCommandStyleGroup = 24,
  kCodePageRecord = 31,
  kStyleRuleRecord = 32,
  kVisualRecord = 33,  // level 1.1: follows each style rule
  kStyleNameRecord = 34,
  kEndRecord = 0xFFFF,
};

// Data lengths of the records.
inline constexpr std::size_t kCodePageBytes = 4;
inline constexpr std::size_t kGroupBytes = 2;
inline constexpr std::size_t kStyleRuleBytes = 277;
inline constexpr std::size_t kStyleRule11Bytes = 281;  // and 4 unused bytes
inline constexpr std::size_t kStyleNameBytes = 41;     // name and 8 unused bytes
inline constexpr std::size_t kVisualBytes = 18;

// Header fields, as the words the framing reads.
inline constexpr uint16_t kRulesMagic = le::twoChars("BR");
inline constexpr uint16_t kLevelCurrent = le::twoChars("02");
inline constexpr uint16_t kLevel11 = le::twoChars("11");
// The kinds 0 to 3 as the header spells them.
inline constexpr uint16_t kKindNames[4] = {le::twoChars("20"), le::twoChars("WP"),
                                           le::twoChars("MW"), le::twoChars("GN")};

// A style rule as stored: its members in order, packed, each text cut to
// its field and zero-padded (bytes behind a text's NUL never reach a file).
void encodeStyleRule(const INSPECDATA& rule, unsigned char (&out)[kStyleRuleBytes]);
// Decodes the 277 bytes of the members; every text ends inside its field.
void decodeStyleRule(le::ByteReader& in, INSPECDATA& rule);
void decodeStyleRule(le::ByteReader& in, INSPECDATA11& rule);
void decodeVisual(le::ByteReader& in, VISUALDATA& visual);

// A style name as stored: the 33-byte name and 8 zero bytes where the
// in-memory links once stood.
void encodeStyleName(const FIGUREDATA& name, unsigned char (&out)[kStyleNameBytes]);
// The name of a style-name record; it ends inside its field.
void decodeStyleName(le::ByteReader& in, FIGUREDATA& name);

}  // namespace qvx::rules
