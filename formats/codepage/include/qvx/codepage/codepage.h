// The build's one set of code-page tables: the book code pages 437 and 850
// as UTF-8, their translation to and from EBCDIC code page 500, and the
// converter's symbol rows (index headings: headings.h). The tables are generated from glibc iconv by
// tools/gen_codepage_tables.py and committed.
#pragma once
#include <cstdint>

namespace qvx::codepage {

// UTF-8 text of the bytes 0x80-0xFF (utf8_tables.cpp).
extern const char* const kCp850Upper[128];
extern const char* const kCp437Upper[128];

// Code pages 437 and 850 to EBCDIC code page 500 and back; 0xFF: no form
// (ebcdic_tables.cpp). Box-drawing characters go to positions below 64, so
// table art never starts an index heading and sorts as a control character;
// the glyphs of the low control positions (pilcrow, section, arrows) go to
// the characters they show.
extern const unsigned char kCp437ToEbcdic[256];
extern const unsigned char kCp850ToEbcdic[256];
extern const unsigned char kEbcdicToCp437[256];
extern const unsigned char kEbcdicToCp850[256];

// 437 selects its own tables; every other code page the 850 ones.
inline const unsigned char* ebcdicTable(int32_t codePage) {
  return codePage == 437 ? kCp437ToEbcdic : kCp850ToEbcdic;
}
inline const unsigned char* fromEbcdicTable(int32_t codePage) {
  return codePage == 437 ? kEbcdicToCp437 : kEbcdicToCp850;
}

// One row of the converter's symbol table.
struct convert {
  uint16_t ISO_point;  // code point of the character
  uint8_t point_850;   // its byte in code page 850
  uint8_t point_437;   // its byte in code page 437
};
// Rows by code point, ended by a row with code point 0 (symbol_rows.cpp).
extern const convert kSymbolRows[];

// One character of the filters' extended-character table: its code in each
// code-page column (0 where the column lacks it) and the mask of the columns
// that have it (bit i: column i). Columns: 437, 9999 (Macintosh), 850, 819,
// 8591, 9998 (Symbol font), 8592, 9997 (dingbats), 852, 1250.
struct ExtendedCharRow {
  uint8_t code[10];
  uint8_t unused[2];
  uint32_t mask;
};
inline constexpr int kExtendedCharColumns = 10;
extern const ExtendedCharRow kExtendedChars[];  // xchar_table.cpp
extern const int kExtendedCharCount;

}  // namespace qvx::codepage
