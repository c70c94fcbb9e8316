// The committed code-page tables: reproduced by their generator, and a few
// rows worked out by hand from the published code pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvx/codepage/codepage.h"
#include "qvx/codepage/headings.h"
#include "regenerate.h"

namespace qvx::codepage {
namespace {

// Compares the generator's output with the committed tables as whole texts, so even a changed
// space or line end fails. An edit to a table therefore has to be made through the generator.
TEST(CodePageTables, GeneratorReproducesTheCommittedFiles) {
  // One run writes every table.
  const std::vector<std::string> files = {"utf8_tables.cpp", "ebcdic_tables.cpp", "symbol_rows.cpp",
                                          "heading_tables.cpp", "xchar_table.cpp"};
  std::optional<std::vector<std::string>> made = testing::regenerateAll("gen_codepage_tables.py", files);
  // Skipping leaves the test here, so the loop below dereferences a filled optional. A generator
  // that runs and fails throws instead, and fails the test.
  if (!made) GTEST_SKIP() << "python3 or iconv missing";
  // The texts come back in the order of the names, so one index serves both; the name tells which
  // table differs.
  for (size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ((*made)[i], testing::readSourceFile("formats/codepage/" + files[i])) << files[i];
}

// One expected mapping: the byte in the given code page and the EBCDIC value it must give. The
// last field only labels a failure.
struct ToEbcdicRow {
  int codePage;
  unsigned char byte;
  unsigned char ebcdic;
  const char* what;
};

// Samples letters, glyphs on control bytes and characters without a form. For example, byte 0x8E
// of 437 must give 0x63, while 0xB0 and 0xE3 both give 0xFF, the value for no form.
TEST(CodePageTables, BookCodePagesToEbcdic) {
  const ToEbcdicRow rows[] = {
      {437, 'A', 0xC1, "letter"},
      {850, 'a', 0x81, "letter"},
      {437, ' ', 0x40, "blank"},
      {437, 0x8E, 0x63, "A diaeresis"},
      {850, 0x8F, 0x67, "A ring"},
      {850, 0xE1, 0x59, "sharp s"},
      {437, 0x14, 0xB6, "pilcrow glyph"},
      {850, 0x15, 0xB5, "section glyph"},
      {437, 0x18, 0x14, "up arrow glyph"},
      {437, 0x19, 0x15, "down arrow glyph"},
      {850, 0x1A, 0x2A, "right arrow glyph"},
      {850, 0x1B, 0x2B, "left arrow glyph"},
      {850, 0x9E, 0xBF, "multiplication sign keeps its character"},
      {437, 0xB0, 0xFF, "light shade"},
      {850, 0xB2, 0xFF, "dark shade"},
      {437, 0xE3, 0xFF, "Greek pi: no form"},
  };
  for (const ToEbcdicRow& row : rows)
    EXPECT_EQ(ebcdicTable(row.codePage)[row.byte], row.ebcdic) << row.what;
}

TEST(CodePageTables, BoxDrawingLandsBelow64OnTheSamePlaceInBothCodePages) {
  // The box-drawing characters sit on the same bytes in both code pages.
  for (unsigned char box : {0xB3, 0xBA, 0xC4, 0xC5, 0xC9, 0xCD, 0xD9, 0xDA}) {
    // Values below 64 lie under the EBCDIC blank (0x40), so a box character cannot be taken for a
    // blank or a letter. The cast prints the byte as a number, not as a character.
    EXPECT_LT(kCp437ToEbcdic[box], 64) << int(box);
    EXPECT_NE(kCp437ToEbcdic[box], 0) << int(box);
    EXPECT_EQ(kCp437ToEbcdic[box], kCp850ToEbcdic[box]) << int(box);
  }
  // The loop would also pass if all box characters shared one value; this shows that the two line
  // directions stay apart.
  EXPECT_NE(kCp437ToEbcdic[0xC4], kCp437ToEbcdic[0xB3]);  // horizontal and vertical lines
}

// Checks the reverse tables, where 0xFF stands for an EBCDIC character the code page lacks: 0x80
// gives 0x9D in 850 but 0xFF in 437.
TEST(CodePageTables, EbcdicBackToTheBookCodePages) {
  EXPECT_EQ(kEbcdicToCp437[0xC1], 'A');
  EXPECT_EQ(kEbcdicToCp850[0x63], 0x8E);  // A diaeresis
  EXPECT_EQ(kEbcdicToCp437[0x63], 0x8E);
  EXPECT_EQ(kEbcdicToCp850[0x80], 0x9D);  // O stroke
  EXPECT_EQ(kEbcdicToCp437[0x80], 0xFF);  // 437 has no O stroke
  // Every printable character of 850 with a form of its own comes back.
  for (int c = 0x20; c < 256; ++c) {
    // Values below 0x40 and the shared 0xFF are left out, since they promise no way back. For the
    // rest, 0x8E goes to 0x63 and must return as 0x8E, so two bytes from 0x20 up that share such a
    // value would fail here.
    if (kCp850ToEbcdic[c] >= 0x40 && kCp850ToEbcdic[c] != 0xFF) {
      EXPECT_EQ(kEbcdicToCp850[kCp850ToEbcdic[c]], c) << c;
    }
  }
}

// One expected heading: under the group's rules, the EBCDIC character must be filed under the
// given heading value.
struct HeadingRow {
  HeadingGroup group;
  unsigned char ebcdic;
  unsigned char heading;
  const char* what;
};

// The language groups are checked where they depart from Std: 0x43 falls under 0xC1 in Std but
// heads its own group, 0x63, in German. The 0x47 rows show that a departure belongs to its group:
// German still gives 0xC1, Nordic gives 0x67.
TEST(CodePageTables, HeadingTables) {
  const HeadingRow rows[] = {
      {HeadingGroup::Std, 0x81, 0xC1, "a under A"},
      {HeadingGroup::Std, 0x43, 0xC1, "a diaeresis under A"},
      {HeadingGroup::Std, 0x9C, 0xC1, "ae ligature under A"},
      {HeadingGroup::Std, 0x55, 0xC9, "i acute under I"},
      {HeadingGroup::Std, 0x59, 0xE2, "sharp s under S"},
      {HeadingGroup::Std, 0xDF, 0xE8, "y diaeresis under Y"},
      {HeadingGroup::Std, 0x8C, 0xAC, "eth under capital eth"},
      {HeadingGroup::Std, 0xF1, kHeadNumerics, "digit"},
      {HeadingGroup::Std, 0x4D, kHeadNone, "parenthesis"},
      {HeadingGroup::Std, 0x9A, kHeadNone, "feminine ordinal"},
      {HeadingGroup::German, 0x43, 0x63, "a diaeresis heads its own group"},
      {HeadingGroup::German, 0x47, 0xC1, "a ring still under A"},
      {HeadingGroup::Nordic, 0x47, 0x67, "a ring heads its own group"},
      {HeadingGroup::Nordic, 0x70, 0x80, "o stroke heads its own group"},
      {HeadingGroup::Nordic, 0x9C, 0x9E, "ae heads its own group"},
      {HeadingGroup::Swedish, 0xCC, 0xEC, "o diaeresis heads its own group"},
      {HeadingGroup::Spanish, 0x49, 0x69, "n tilde heads its own group"},
      {HeadingGroup::Spanish, 0x48, 0x68, "c cedilla heads its own group"},
  };
  for (const HeadingRow& row : rows) EXPECT_EQ(headingTable(row.group)[row.ebcdic], row.heading) << row.what;
}

}  // namespace
}  // namespace qvx::codepage
