// User dictionaries kept by the outside access module: opening one of its
// own files (kinds 8, 9, 11), reading a text word list into a new one
// (kinds 4, 5, 10) and closing either, each on a private work copy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx::lex {

struct Context;
struct DictRecord;

inline constexpr size_t kWorkNameSize = 66;  // 65 characters and the NUL
inline constexpr size_t kUserHeaderSize = 184;
inline constexpr size_t kMaxListEntry = 63;  // letters of a word list entry at most

// The slot's user dictionary: the module's dictionary value, the name of
// the work copy and the user dictionary header (kind, level, content and
// language index at 0-3).
struct UserDict {
  uint32_t value;
  char workName[kWorkNameSize];
  uint8_t header[kUserHeaderSize];
  // Where a read-out (function 22) goes on: the last term it delivered.
  uint8_t readAfter[256];
  uint16_t readAfterLength;
};

// Reads a whole file: 73; 50 it cannot be opened; 58 a read failed.
uint16_t readWholeFile(const char* path, std::vector<uint8_t>& bytes);

// Kinds 8, 9, 11: 73; 50 no work copy or the module cannot open it; 60 no
// memory; 86 (first fault 1337) another answer of the module; 40 no module.
uint16_t NlpOpenDamDict(Context& ctx, DictRecord& r);
// Kinds 4, 5, 10: 73, or 37 when some entries were left out; 50 the list
// or the work dictionary cannot be made; 58 no first line or a read
// failure; 9 not a word list; 60; 86 (first fault 1661); 40 no module.
uint16_t NlpLoadUserWordList(Context& ctx, DictRecord& r);
// Inserts every entry after the list's first line (`from` on; an entry
// goes on in the lines that begin with the field separator) into the work
// dictionary `u` of slot record `r`: 73, 37 when some were left out (an
// entry of more than 63 letters, or with a letter `language` does not
// write, rather than stored cut or changed), 58 or 86 when the module
// fails. The user dictionaries' entry reader (userdict/listread.cpp).
uint16_t NlpReadListEntries(Context& ctx, DictRecord& r, UserDict& u, uint16_t language,
                            const std::vector<uint8_t>& bytes, size_t from);
// Closes the module's dictionary and deletes its work copy: 73, or 86
// (first fault 373) when the module refuses; the memory is freed either way.
uint16_t NlpCloseUserDict(Context& ctx, DictRecord& r);

}  // namespace qvx::lex
