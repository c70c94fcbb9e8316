// The work lists: a count line of nine digits, then one line per converted
// picture form: the ordinal left-aligned in 8 characters, the result letter
// and the member name ("12      G00000012").
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "ground/artstate.h"

namespace qvx::artconv {

inline constexpr size_t kOrdinalWidth = 8;
inline constexpr uint32_t kMaxOrdinal = 99999999;
// The longest member name a list line may carry.
inline constexpr size_t kMaxMemberName = 8;

struct ListEntry {
  uint32_t ordinal = 0;
  char letter = 0;
  std::string member;
};

// "%09d" and a line end. False when the write fails.
bool writeCountLine(FILE* list, uint32_t count);
// Reads the count line at the current position. False when it is not nine
// digits.
bool readCountLine(FILE* list, uint32_t& count);
// Appends one entry line. False when the write fails.
bool writeListEntry(FILE* list, uint32_t ordinal, char letter, std::string_view memberName);
enum class EntryRead { Ok, End, Bad };
// Reads and checks the next entry line: an ordinal of 1 to 8 digits, blanks,
// a letter, and a member name of 1 to 8 letters or digits.
EntryRead readListEntry(FILE* list, ListEntry& entry);
// A member name as lists and picture folders take it: 1 to 8 letters or
// digits (so it can never leave the picture folder).
bool validMemberName(std::string_view name);

// Compares the first 8 characters of two list lines as text, so "10" sorts
// before "9".
int qvxCompareOrdinal(std::string_view a, std::string_view b);
// Sorts the entry lines of a list by qvxCompareOrdinal. 0, or -5732 when
// the list cannot be read or written back.
int qvxSortPictureList(const bldginit& block, FILE* list);

}  // namespace qvx::artconv
