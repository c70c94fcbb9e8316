// The VERSION tag of the input's head: the book's code page and level.
#pragma once

#include "ground/context/convstate.h"

namespace qvx::conv {

// Code page of 16-bit input ("UNI").
inline constexpr int16_t kCodePageUni = -1;

// Applies a VERSION tag: clears sCodePage and sLevel, then the code page
// ("UNI" in any case gives kCodePageUni, any other value its decimal
// number) and the level ("1.3" gives 13, "1.2" gives 12). A null value
// stands for an attribute the tag does not have.
void applyVersion(Q7Global& g, const char* codePage, const char* level);

// When line is the VERSION tag (after leading white space: the tag start
// character, "VERSION" in any case, then the tag end character or a blank),
// applies its attributes and returns true; any other line changes nothing.
bool scanVersionTag(Q7Global& g, const Q7UniStrings& strings, const char* line);

}  // namespace qvx::conv
