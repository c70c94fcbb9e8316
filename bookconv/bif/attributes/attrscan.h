// Reading the attributes of a tag line: where each known attribute's value
// stands.
#pragma once
#include <cstddef>
#include <functional>

#include "ground/words/vocab.h"

namespace qvx::conv {

// From offset to the tag end character (or the end of the line): blanks are
// skipped; a name of the vocabulary's attribute list (with its "=",
// compared without regard to case) gives found(index, value offset, value
// length). A value in apostrophes or double quotes runs to the closing one
// (a doubled quote stays inside) and excludes the quotes; any other value
// runs to a blank, the tag end character or the end. An attribute with
// another name is passed over. Returns the offset just past the tag end
// character, or the line's length.
size_t scanTagAttributes(const char* line, size_t offset, char tagEnd, const Q7UniStrings& strings,
                         const std::function<void(int, size_t, size_t)>& found);

}  // namespace qvx::conv
