// Lists in pass 0: numbering and bullets, and the list handlers that the
// driver's table does not name (items and end tags).
#pragma once

#include <cstdint>
#include <string>

#include "handler_services.h"

namespace qvx::conv {

// The number of an ordered list's item: the style list's entry for the
// level (apostrophes dropped, entries separated by blanks; a level beyond
// the entries wraps round) read as a kind and a suffix character: N or n
// decimal, a and A letters, r and R Roman numerals; any other kind gives no
// number. The result is the number followed by the suffix.
std::string getOLBullet(int level, int number, const char* styleList);
// Letters for a number: 1 a, 26 z, 27 aa; 0 nothing.
std::string createAlphaBullet(int number, bool upperCase);
// Roman numerals of a signed 16-bit number (U stands for 5000, Z for 10000,
// "-" marks a negative number).
std::string iToRoman(int16_t number, bool upperCase);
// The bullet list's entry for the level, with blanks before it so that it
// ends at the bullet width (in columns).
std::string getULBullet(int level, uint16_t widthColumns, const char* bulletList);
// BREAK of a definition list: 'NONE' 0, 'ALL' 1, 'FIT' 2; any other 0.
enum BreakType : int16_t { BREAK_NONE = 0, BREAK_ALL = 1, BREAK_FIT = 2 };
int16_t determineBreakType(const std::string& value);

// What every list reads from its tag: the blank lines before it (twips),
// the spacing of its items (lines) and LEFTOFF, which when not 0 replaces
// the list's offset (twips).
struct ListSpacing {
  int32_t blankLines = 0;
  int32_t spacing = 1;
  int32_t leftOffset = 0;

  // Takes BLINES, SPACING or LEFTOFF; false for any other code.
  bool take(int32_t code, const std::string& value);
  // Empty lines before each item: the spacing less one.
  int spacingLines() const;
  int32_t offsetOr(int32_t offset) const { return leftOffset != 0 ? leftOffset : offset; }
};

// List offsets and item columns are twips.
int16_t HandleLI(const BlockCall& call, uint16_t listOffset, uint16_t itemOffset, const std::string& bullet,
                 int16_t writeToFile);
int16_t HandleEUL(const BlockCall& call, uint16_t flOffset, uint16_t offset, int16_t writeToFile);
int16_t HandleEOL(const BlockCall& call, uint16_t flOffset, uint16_t offset, int16_t writeToFile);

}  // namespace qvx::conv
