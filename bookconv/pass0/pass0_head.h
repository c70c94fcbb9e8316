// The document head, title page, front matter and headings in pass 0:
// what other parts of the converter call besides the block handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ground/context/convstate.h"

namespace qvx::conv {

// A heading or title-page text reaches the book interchange file inside
// records such as "ctoce " + levels + key + " " + text and "cmitem " + key +
// " " + text, which hold at most 255 characters. Room is kept for the words
// and a heading key of up to ten levels; a longer text is cut (information
// message 5377) so that the book's records stay within their length.
inline constexpr size_t kHeadingRecordReserve = 55;
inline constexpr size_t kHeadingTextLimit = kIntRecordLimit - kHeadingRecordReserve;

// A heading text cut to kHeadingTextLimit characters, never inside an
// inline tag; a text that fits comes back unchanged.
std::string cutHeadingText(const ConverterState& conv, const std::string& text);

// The book's default heading of a front-matter section tag (TOC, FIGLIST,
// TLIST, TIPAGE, INDEX and the five sections) in the book's language
// ("ENU" until the head names one); "" for any other tag. A language the
// language table does not know ends the conversion with 5096.
std::string BifNLVString(const ConverterState& conv, int16_t tagCode);

// Makes a BIFDOC LANGUAGE value the book's language (kept in the run pool):
// one leading and one trailing quote character dropped, the rest
// upper-cased.
void setBookLanguage(ConverterState& conv, const std::string& value);

}  // namespace qvx::conv
