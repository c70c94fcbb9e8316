// The picture-list driver: one picture per line of the list, each converted
// (or not) on its own, the results recorded in the two work lists.
#pragma once
#include <cstdio>
#include <string>

#include "ground/artstate.h"
#include "qvx/piclist/piclist.h"

namespace qvx::artconv {

// A list line holds at most this many characters before its line end.
inline constexpr size_t kMaxListLine = piclist::kMaxLine;

// The five fields of a list line: ordinal, type, picture file name, "0" and
// the file's size. A missing field reads "NULL".
using ListFields = piclist::Line;

// Splits a line (without its line end) as every reader of the list does.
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
