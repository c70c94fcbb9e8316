// Characters given by number in a code page: the XCS record with its
// fallback, and one character from one code page to another over the
// extended-character table.
#pragma once
#include <cstdint>

namespace qvx::filt {

// The table column of a code-page number (437, 9999, 850, 819, 8591, 9998,
// 8592, 9997, 852, 1250), or -1.
int CodePageIndex(int32_t page);

// `ch` of page `from` in page `to`: 0 when the target lacks the character,
// -1 when either page has no column or the table has no such character.
// Characters 32 to 127 stay as they are unless a symbol layout (9997, 9998)
// is one of the pages.
int32_t TranCodePage(int32_t from, int32_t to, int32_t ch);

// Reads an XCS record whose head was taken (code page, then character) and
// answers the character in page `target`, or -1. What follows the record
// stands in for a character the target lacks (a UCS record, else one plain
// character); after a character that was found it is dropped.
int32_t LoadXCS(int32_t target);
// Converts `ch` of page `from`, skips the rest of the XCS record and deals
// with the fallback after it.
int32_t MapXCS(int32_t ch, int32_t from, int32_t target);
// Drops the fallback after an XCS record that gave its character: a UCS
// record, else a HEX record, else one character of 32 or above.
void TrashAfterXCS();

}  // namespace qvx::filt
