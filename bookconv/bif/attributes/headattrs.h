// Reading the BIFDOC record of the pass-0 file, whose attributes each stand
// behind a tag start character and the tag name again:
//   <BIFDOC SEC='x'<BIFDOC LANGUAGE=ENU<BIFDOC FRONT='Front'>
#pragma once
#include <cstddef>
#include <functional>

#include "ground/words/vocab.h"

namespace qvx::conv {

// From offset (just after the first tag name) to the tag end character: the
// record is taken apart at every tag start character that begins the tag
// name again, and each piece is read as a tag's attributes are read
// (scanTagAttributes), so an unquoted value ends at a blank, the tag end
// character or the next tag start of the record ("ENU", never
// "ENU<BIFDOC"). found gets the attribute's index in the vocabulary and
// where its value stands in the line. Returns the offset just past the tag
// end character, or the line's length.
size_t scanHeadAttributes(const char* line, size_t offset, char tagStart, char tagEnd, const Q7UniStrings& strings,
                          const std::function<void(int, size_t, size_t)>& found);

}  // namespace qvx::conv
