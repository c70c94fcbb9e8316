// Per-language character tables through which the entries of a text word
// list pass: which letters a list of that language may hold, and the few
// that it spells with a letter of its own.
#pragma once
#include <cstdint>

#include "userdict.h"

namespace qvx::lex::userdict {

// The table of a list's language, one entry per letter code: the code the
// letter is stored as, or 0 when the language does not write it. Codes that
// are no letters (digits, marks, the blank, the hyphenation mark) are not in
// a table: they pass as they are. Null for the double-byte languages, whose
// entries pass untouched.
const uint8_t* entryCharTable(uint16_t language);

// Passes the term and the letter pieces (Hyph, Syn, Morp) of an entry
// through the table of `language`: false, and the entry left as it was, when
// one of them holds a letter the language does not write.
bool convertEntry(uint16_t language, Entry& entry);

}  // namespace qvx::lex::userdict
