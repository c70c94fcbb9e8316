// The entry lines of a text word list: a term, then fields of a keyword and
// a value, folded at 80 bytes; written by the save and read by the loader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "userdict.h"

namespace qvx::lex::userdict {

inline constexpr size_t kLineBytes = 80;

// Appends the entry's lines, each ended by byte 10, in the bytes of the
// context's current page. False (nothing appended) when the entry cannot be
// written so that a list of `language` reads it back the same (its User
// value holds a line end, or the language's character table changes it).
bool formatEntry(const Context& ctx, const Entry& entry, uint16_t language, std::vector<uint8_t>& out);

// Reads one entry from its lines (the first line and the folded lines after
// it, line ends removed): its term and information. False when the term or
// a value has no letter codes, a keyword is unknown, or the term passes
// `maxTerm` codes.
bool parseEntry(const Context& ctx, const std::vector<std::vector<uint8_t>>& lines, size_t maxTerm,
                Entry& entry);

// Whether a line continues the entry before it: it begins with the field
// separator and a keyword, or with two and the continuation keyword. Any
// other line is an entry of its own, so a stray blank before a word costs
// that word alone.
bool continuesEntry(const Context& ctx, const uint8_t* line, size_t length);

}  // namespace qvx::lex::userdict
