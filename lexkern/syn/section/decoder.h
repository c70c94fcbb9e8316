// The synonym record decoder: groups and items of a record read from a
// 4-bit code stream, with the mark-up levels the items open and close.
// Every slot it fills is fixed in size; a record that would pass one ends
// the decoding with a fault instead of a write past it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/lexkern/dictstream.h"
#include "qvx/lexkern/status.h"
#include "qvx/dict/synsection.h"

namespace qvx::lex::syn {

inline constexpr uint16_t kRcFault = 86;
inline constexpr uint16_t kEndOfRecord = 0xFFFE;  // the reader's -2: no further group

// First-fault numbers of the decoder's caps and bounds.
inline constexpr uint32_t kFaultDamaged = 7160;   // the stream ends inside a record
inline constexpr uint32_t kFaultLongText = 7161;  // a text item of more than 64 letters
inline constexpr uint32_t kFaultDepth = 7162;     // mark-up deeper than the level stack
inline constexpr uint32_t kFaultItems = 7163;     // more items than the item tables hold
inline constexpr uint32_t kFaultBlock = 7164;     // an index or block outside the section
inline constexpr uint32_t kFaultUserEntry = 7165;  // the access module failed a look-up

inline constexpr int kMaxLevels = 8;

struct Group {
  uint32_t count = 0;  // items
  uint8_t pos = 0;
  bool last = false;
};

struct Item {
  uint8_t kind = 0;
  uint8_t subKind = 0;
  bool escape = false;
  bool last = false;
  bool skip = false;
  uint16_t cls = 0;
  uint8_t a = 0, b = 0;
  uint32_t first = 0, second = 0, third = 0;
  uint32_t wide = 0;  // the 24-bit number of a numbered extended item
  uint16_t length = 0;
  uint8_t text[synfmt::kMaxText] = {};
};

// Marks a mark-up level sets; kept apart for the word's own record and a
// referenced one.
enum Mark : uint8_t { kMarkSuppress = 1, kMarkSuppressReferenced = 2 };

struct Level {
  uint8_t lead = 0;  // 3: label, 25: tag
  uint8_t marks = 0;
  uint16_t length = 0;
  uint8_t text[synfmt::kMaxText] = {};
};

struct Decoder {
  // Flags of the section and the reading.
  bool noInflection = false;
  bool referenced = false;
  bool locating = false;
  bool extendClass = false;         // a class extension code follows the kind
  const uint8_t* letters = nullptr;     // 30 codes
  const uint8_t* ownLetters = nullptr;  // 30 codes
  bool closing = false;             // a sub-kind 14 item closed the record
  Level levels[kMaxLevels];
  int depth = 0;
  uint32_t fault = 0;  // the first-fault number of the failure answered
};

// The head of the next group: 73, kEndOfRecord for an item count of 0, or
// 86 (fault set) when the stream ends.
uint16_t readGroup(DictStream& s, Decoder& d, Group& g);
// One item: 73, or 86 with the fault set.
uint16_t readItem(DictStream& s, Decoder& d, Item& item);
// Reads over one whole record (locating): 73 or 86.
uint16_t skipRecord(DictStream& s, Decoder& d);
// Whether the open mark-up levels suppress the items that follow.
bool suppressed(const Decoder& d);

}  // namespace qvx::lex::syn
