// The picture-list driver: one picture per line of the list, each converted
// (or not) on its own, the results recorded in the two work lists.
#pragma once
#include <array>
#include <cstdio>
#include <string>

#include "artstate.h"

namespace qvx::artconv {

// A list line holds at most this many characters before its line end.
inline constexpr size_t kMaxListLine = 256;

// The five fields of a list line: ordinal, type, picture file name, "0" and
// the file's size. A missing field reads "NULL".
struct ListFields {
  std::array<std::string, 5> field;
  const std::string& ordinal() const { return field[0]; }
  const std::string& type() const { return field[1]; }
  const std::string& fileName() const { return field[2]; }
};

// Splits a line (without its line end): the ordinal ends at the first ".",
// each of the next three fields at a ",", the last at a "," or the end.
// -5720 with its message for a line with fewer than five fields, an ordinal
// that is not 1 to 8 digits, or a line longer than 256 characters; 0
// otherwise. Message 5715 lists the fields after a failure and, in debug
// mode, always.
int qvxParseListElement(const bldginit& block, const std::string& line, ListFields& fields);
// The per-picture loop over an open picture list. 0, or a negative result
// that ended it.
int qvxProcessGraphicFileList(const bldginit& block, FILE* pictureList, WorkLists& lists);
// Writes the placeholder count lines and runs the loop over pPICfile (none:
// no pictures). 0, or a negative result.
int qvxPictureToMetafile(const bldginit& block, WorkLists& lists);

}  // namespace qvx::artconv
