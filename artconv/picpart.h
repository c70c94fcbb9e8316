// The picture part writer: the book file's header, the picture directory and
// the converted members, padded to whole blocks, the block count last.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "ground/artstate.h"

namespace qvx::artconv {

// Creates the book file and writes the whole picture part. 0, or a negative
// result (-5716 when the book file cannot be created).
int qvxBuildGHeader(const bldginit& block, WorkLists& lists);
// Header, directory and members into an open book file. 0 or negative.
int qvxCreateHeader(const bldginit& block, FILE* book, WorkLists& lists);
// Appends one member at the end of the book file and writes its directory
// entry (slot groupBase + index). 0 when added; 5766 (with its message) when
// the member cannot be held by the layout and is left out; -5732 when the
// copy fails.
int qvxAddConvertPicture(const bldginit& block, uint32_t ordinal, char letter, uint32_t groupBase,
                         uint32_t index, FILE* member, const std::string& memberFile, FILE* book);
// Copies a member ('G', 'I' or 'O') to the end of the book file. 0 when its
// end was reached, else -5732.
int qvxWriteConvert(const bldginit& block, char letter, FILE* member, FILE* book);

}  // namespace qvx::artconv
