// The Japanese dictionaries' look-ups: the tree-page cache of an indexed
// dictionary (kind 6), and the words of either kind that begin a text,
// reported to the segmenter's candidate list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dict/japanese/jadict.h"

namespace qvx::lex {

inline constexpr size_t kJsEntrySize = 9;
inline constexpr uint32_t kJsEntriesPerPage = 256;

// Where a candidate came from (the segmenter's sources).
enum JaSource : uint32_t { kJaFromDict = 1, kJaFromWordList = 2 };

// One word that begins the text at `position`.
struct JaCandidate {
  uint32_t position;
  uint32_t length;    // bytes of the work text
  uint32_t category;  // a category number (dictionaries) or code (word lists)
  uint32_t dict;      // the reporting dictionary's token
  uint32_t kind;      // a JaSource
};

// The segmenter's work text: its characters (a double-byte character is a
// lead byte of 0x81 or above and a trail byte) and, out of band so that a
// '#' stays text, the marks that stand before each offset (one more than
// the bytes: the last stands at the end).
enum JaMark : uint8_t {
  kMarkHard = 1,         // a segment ends here; walks stop
  kMarkSoft = 2,         // walks and character runs stop
  kMarkNoBoundary = 4,   // word-boundary nodes here are removed
  kMarkNoWord = 8,       // a word ending here is not taken
};
struct JaText {
  const uint8_t* bytes;
  const uint8_t* marks;
  size_t length;
};

// The segmenter's candidate list as the look-ups fill it.
struct JaCandidates {
  std::vector<JaCandidate> items;
  uint32_t position = 0;  // the text position being looked up
  uint32_t dict = 0;      // the token of the dictionary asked
  // The category table (a 16-bit little-endian code per category number) and
  // its count; word lists report codes through it.
  const uint8_t* categoryCodes = nullptr;
  uint16_t categoryCount = 0;
  // false when memory is short.
  bool add(uint32_t length, uint32_t category, uint32_t kind) noexcept;
  // Drops the earlier dictionary candidates of this position and length.
  void withdraw(uint32_t length, uint32_t kind) noexcept;
};

// The category tables an indexed dictionary holds for the segmenter (all
// values little-endian): A the hashed tree's nodes (8 bytes), B its bucket
// heads (2), C the code of each category number (2), D the connection
// rules (20).
struct JaTables {
  const uint8_t* a = nullptr;
  const uint8_t* b = nullptr;
  const uint8_t* c = nullptr;
  const uint8_t* d = nullptr;
  uint16_t countA = 0, countB = 0, countC = 0, countD = 0;
};
JaTables jsTables(const JsDict& dict);

// The 9-byte tree entry at `position` through the page cache: 73; 86 a page
// past the dictionary's pages; a seek or read failure answers its code and
// frees the slot it was reading into.
uint16_t NlpJsEntry(JsDict& dict, uint32_t position, const uint8_t*& entry);

// Every dictionary word that begins the text at `position` (marks there are
// passed over): each category of its mask with the word's length. A hard
// or soft mark or a single-byte character ends the walk; a word followed
// by a no-word mark is not taken. 73, 60 (memory) or a page-cache answer.
uint16_t NlpLookupJs(JaCandidates& out, const JaText& text, size_t position, JsDict& dict);
// The same for a word list: codes through the category table; earlier
// dictionary candidates of a length it knows are withdrawn. 73 or 60.
uint16_t NlpLookupJu(const JaText& text, size_t position, JaCandidates& out, const JuDict& dict);

// Category masks: category (or code) 1 is the high bit of the first byte.
inline bool jaMaskHas(const uint8_t* mask, uint32_t c) { return mask[(c - 1) / 8] & (0x80 >> ((c - 1) % 8)); }
inline void jaMaskSet(uint8_t* mask, uint32_t c) { mask[(c - 1) / 8] |= static_cast<uint8_t>(0x80 >> ((c - 1) % 8)); }

// Helpers of both walks.
inline bool jaIsDouble(uint8_t b) { return b >= 0x81; }
inline bool jaEndsWalk(const JaText& t, size_t at) { return t.marks[at] & (kMarkHard | kMarkSoft); }
inline bool jaHidesWord(const JaText& t, size_t at) { return t.marks[at] & kMarkNoWord; }
inline uint16_t jaCode(const JaText& t, size_t at) { return static_cast<uint16_t>(t.bytes[at] << 8 | t.bytes[at + 1]); }

}  // namespace qvx::lex
