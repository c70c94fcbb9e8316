// The Japanese dictionaries' look-ups: the tree-page cache of an indexed
// dictionary (kind 6), and the words of either kind that begin a text,
// reported to the segmenter's candidate list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "context/segrecords.h"
#include "dict/japanese/jadict.h"

namespace qvx::lex {

inline constexpr size_t kJsEntrySize = 9;
inline constexpr uint32_t kJsEntriesPerPage = 256;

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

// Helpers of both walks.
inline bool jaIsDouble(uint8_t b) { return b >= 0x81; }
inline bool jaEndsWalk(const JaText& t, size_t at) { return t.marks[at] & (kMarkHard | kMarkSoft); }
inline bool jaHidesWord(const JaText& t, size_t at) { return t.marks[at] & kMarkNoWord; }
inline uint16_t jaCode(const JaText& t, size_t at) { return static_cast<uint16_t>(t.bytes[at] << 8 | t.bytes[at + 1]); }

}  // namespace qvx::lex
