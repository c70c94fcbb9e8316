// The records the segmenters' dictionary look-ups fill: a double-byte
// word's base forms and the stems that begin a text (morph/doublebyte/
// lookup.h), and the Japanese segmenter's work text, candidates and
// category tables (dict/japanese/jalookup.h). They lie below both the
// look-ups and text analysis, which reads them through its seam without
// including the engine's folders.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx::lex {

inline constexpr int kMaxLookupResults = 10;

// One base form of a found word.
struct LookupRecord {
  uint16_t posId;     // part-of-speech id from the tag (0: none; 9: a Korean tag not in the table)
  char tag[24];       // the category tag (7 bytes, EBCDIC), NUL-terminated
  uint16_t entry;     // the base form's entry (reference) number
  uint8_t wordClass;  // from the tag's last letter: P 0, V 1, N 2, J 3, A 4, R 5, I 6, C 7, else 255
};

struct LookupResults {
  uint16_t count = 0;
  uint16_t dictToken = 0;  // the token that answered when one was asked, else 0
  LookupRecord records[kMaxLookupResults];
};

// Where a look-up stood in its dictionary: the entry position and value
// (0 for a full form, a stem's class + 1) of the last match it answered.
// The position alone says where a later look-up goes on; the value comes
// back with it for the caller's record.
struct LookupResume {
  uint32_t position = 0;
  uint16_t value = 0;
};

inline constexpr int kMaxStems = 32;
struct StemRecord {
  uint8_t length;     // bytes of the text the stem covers
  uint32_t position;  // its entry in the dictionary
  uint16_t value;
};
struct StemResults {
  uint16_t count = 0;
  StemRecord stems[kMaxStems];
};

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

// Category masks: category (or code) 1 is the high bit of the first byte.
inline bool jaMaskHas(const uint8_t* mask, uint32_t c) { return mask[(c - 1) / 8] & (0x80 >> ((c - 1) % 8)); }
inline void jaMaskSet(uint8_t* mask, uint32_t c) { mask[(c - 1) / 8] |= static_cast<uint8_t>(0x80 >> ((c - 1) % 8)); }

}  // namespace qvx::lex
