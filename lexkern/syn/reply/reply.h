// The synonym reply: typed entries (type byte, 16-bit length in native
// order, data) in the caller's reply area, words converted to the request's
// code page and cased by the case mode.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {
struct CodePageSlot;
}

namespace qvx::lex::syn {

inline constexpr uint16_t kRcReplyFull = 76;

enum EntryType : uint8_t {
  kEntryHead = 1, kEntryPos = 2, kEntryMark3 = 3, kEntryMark4 = 4, kEntryMark5 = 5,
  kEntryPart = 6, kEntrySynonym = 7,
};
inline constexpr uint8_t kPartInflected = 1;
inline constexpr uint8_t kPartWord = 2;

// 0 as stored, 1 first letter capital, 2 all capitals; 4 the double-byte
// form, written through the page's double-byte conversion, never re-cased.
enum CaseMode : uint8_t { kCaseStored = 0, kCaseFirst = 1, kCaseAll = 2, kCaseWide = 4 };

// The case mode of stored results for the request word's letter codes.
CaseMode caseModeOf(const uint8_t* word, size_t length, const uint8_t* stored, bool sentenceBegin);

struct Reply {
  uint8_t* base = nullptr;
  uint32_t size = 0;
  uint32_t used = 0;
  uint32_t count = 0;
  uint32_t spare = 0;  // room an entry must leave over (the user path keeps one byte)
  const uint8_t* outputMap = nullptr;
  uint8_t content = 0;  // the dictionary's language index (its letter rules)
  const CodePageSlot* page = nullptr;  // the request's page (case mode 4)
};

// One entry: 73, or 76 when the rest of the area cannot hold it whole
// (nothing written then).
uint16_t putEntry(Reply& r, uint8_t type, const uint8_t* data, size_t length);
// An entry of coded words: `prefix` bytes (the sub-kind of type 6) first,
// then the codes converted and cased; code 191 becomes the page's blank.
uint16_t putWordEntry(Reply& r, uint8_t type, const uint8_t* codes, size_t length, CaseMode mode,
                      const uint8_t* prefix = nullptr, size_t prefixLength = 0);
// Takes the reply back to an earlier point (entries after it are dropped).
void rewind(Reply& r, uint32_t used, uint32_t count);

}  // namespace qvx::lex::syn
