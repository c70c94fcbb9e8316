// The synonym look-up on a double-byte page: the request word turned into
// the packed-code form the double-byte dictionaries store, and their words
// written back in the page's bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "morph/morph.h"

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {
struct CodePageSlot;
struct Context;
}

namespace qvx::lex::syn {

// The languages whose dictionaries store words in the double-byte form.
bool doubleByteLanguage(uint16_t language);

// The word's page bytes as the dictionaries store them: a host page's
// double-byte run (between its shift codes) is taken to its PC partner
// first, then the bytes are unpacked into 4-bit codes. 73, or 87 when the
// word has no such form (bytes outside the shift codes, a character without
// a partner, more codes than a stored word holds).
uint16_t wideSearchWord(const CodePageSlot& page, const CodedWord& raw, CodedWord& out);

// The word as a user dictionary holds it on a double-byte page: the letter
// codes of the page's single-byte characters, the form its additions and
// look-ups take. 73, or 87 when a character is double-byte or has no code.
uint16_t wideUserWord(const Context& ctx, const LX_ELEMENT& element, CodedWord& out);

// Stored codes (parts joined by the blank code 191) in the page's bytes:
// each part packed back into its PC bytes, taken to the host page and put
// between shift codes when the page has them, the parts joined by `blank`.
// `out` needs 4 * length + 4 bytes; answers the number written.
size_t wideReplyText(const CodePageSlot& page, const uint8_t* codes, size_t length, uint8_t blank,
                     uint8_t* out);

}  // namespace qvx::lex::syn
