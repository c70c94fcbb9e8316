// The segmenters' look-up in a user dictionary: the part-of-speech ids that
// the word's entry carries as its alias.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lookup.h"

namespace qvx::lex {

// The ids of an alias: decimal numbers in letter-code digits (64-73)
// separated by letter code 155. A 0 after the first number, an empty
// number, one holding another code or one past 16 bits is no id and is
// passed over. At most ten are kept, the records of a result list.
std::vector<uint16_t> aliasIds(const uint8_t* alias, size_t length);

// Looks the word (its bytes as the term) up in user dictionary `token`:
// 73 with one record per id (the id, no tag, entry 0, class 255); 62 when
// the alias gives none; 87 not there (or only derived); 11 or 42 no usable
// user dictionary; 58 or 86 the access module failed.
uint16_t lookupAliasIds(Context& ctx, uint8_t token, const uint8_t* word, size_t length, LookupResults& out);

}  // namespace qvx::lex
