// A double-byte word of a host page (pairs between shift codes) in the bytes
// of its PC partner page, which the double-byte dictionaries store.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

struct DbcsPage;
struct CodedWord;

// The host pairs of a word that is wholly double-byte text: it opens with
// a shift-out, every byte after a shift-out stands in a whole pair, and
// nothing but another shift-out follows a shift-in; the last shift-in may
// be left off (a word cut at an element's end). Writes the pairs without
// their shift codes into `pairs` (room for `capacity` bytes): true, or false
// for any other word or one that passes `capacity`.
bool NlpHostWordPairs(const uint8_t* bytes, size_t length, uint8_t* pairs, size_t capacity,
                      size_t& count);

// Function 17's two forms of a host page's word: `shown`, its pairs between
// one shift-out and one shift-in (what the reply writes and the word result
// cache keys: no PC word holds a shift-out), and `search`, the pairs in the
// partner page's bytes (what the look-ups read). 73; 37 when the word is
// not wholly double-byte or its shown form passes a coded word; 87 when a
// pair has no partner, for then no dictionary can hold the word.
uint16_t NlpHostWideWord(const DbcsPage& page, const CodedWord& coded, CodedWord& shown, CodedWord& search);

// `count` host pairs in place in the partner page's bytes: true, or false
// when a pair has none (or the page has no such conversion).
bool NlpHostPairsToPc(const DbcsPage& page, uint8_t* pairs, size_t count);

// The PC page a host page's text is read in (935 -> 1381, 937 -> 948,
// 939 -> 942, 933 -> 944), or 0 for any other page.
uint16_t NlpPcPartnerOf(uint32_t hostPage);

// A host page's single byte as its PC partner's: the PC byte below 0x80
// that stands for the same character (blank, letters, digits, the common
// marks). A shift code or a byte of no such character gives 0x7F, which
// reads as one character of its own on every PC page.
uint8_t NlpHostByteToPc(const DbcsPage& host, uint8_t byte);

}  // namespace qvx::lex
