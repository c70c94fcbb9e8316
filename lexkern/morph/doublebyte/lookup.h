// The look-up services of the segmenters: a double-byte word's categories in
// one dictionary or in a list of them, and every dictionary stem that
// begins a double-byte text.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

struct Context;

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

// Looks a word up in dictionary `token`. 11 no such dictionary; 65 the
// dictionary is not searchable; 19 a kind with neither look-up below.
// Kinds 0-2: the word's bytes are packed 4-bit codes (a double-byte text as
// it stands), matched from the start or, with `from`, from the entries past
// that position on. 73 with the base forms' records, each base form once
// (at most ten); 87 no (further) match (also past 36 codes); 62 an entry
// without base forms. With `reached` the look-up steps: it answers the
// first matching entry only and gives back where it stands, from which the
// next look-up goes on; without, every matching entry at once.
// User dictionaries (through the access module, the word's bytes as the
// term): the ids of the entry's alias (lookupalias.h); `from` and `reached`
// are not used.
uint16_t NlpLookupDict(Context& ctx, uint8_t token, const uint8_t* word, size_t length,
                       LookupResults& out, const LookupResume* from, LookupResume* reached);
// The same from the start, nowhere reported (the segmenters' services table).
uint16_t NlpLookupDict(Context& ctx, uint8_t token, const uint8_t* word, size_t length,
                       LookupResults& out);
// Each listed dictionary in order while the answer is 87, 65 or 62; a
// dictionary that knows the word without base forms ends the walk with 87.
// An empty list answers 87.
uint16_t NlpLookupAllDicts(Context& ctx, const uint8_t* tokens, size_t count, const uint8_t* word,
                           size_t length, LookupResults& out);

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
// Every stem of dictionary `token` that begins the double-byte text, of
// every length (a dictionary word holds at most 16 characters, so a longer
// text is taken up to that), whole characters only, each entry once: 73
// with the stems (at most kMaxStems), 87 none, another code on failure. A host page is looked up as its PC
// partner, and the context's page is restored.
uint16_t NlpStemLookup(Context& ctx, uint8_t token, const uint8_t* text, size_t length,
                       StemResults& out);

}  // namespace qvx::lex
