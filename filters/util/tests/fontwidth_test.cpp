// Font widths: the width with no font, the fallback widths by the font's
// kind, the cache, and the committed fallback tables reproduced.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "qvx/filt/fontwidth.h"
#include "regenerate.h"

namespace qvx::filt {
namespace {

class FontWidths : public ::testing::Test {
 protected:
  void SetUp() override { ResetFontWidths(); }
  void TearDown() override { ResetFontWidths(); }
};

TEST_F(FontWidths, WithNoFontEveryCharacterIsOneColumn) {
  EXPECT_EQ(CharWidth('a'), 120);
  EXPECT_EQ(StrWidth("abc"), 360);  // 120 a character, not 120 for the text
  EXPECT_EQ(StrWidth(""), 0);
}

TEST_F(FontWidths, FallbackWidthsByKind) {
  struct Case {
    const char* face;
    int32_t points;
    int c;
    int32_t width;
  };
  // The metrics: sans-serif A 667, serif A 722 thousandths of the em; at 12
  // points an em is 240 twips.
  const Case cases[] = {
      {"Courier New", 10, 'i', 120},  {"Courier", 12, 'W', 144}, {"MS LineDraw", 12, 'x', 144},
      {"Arial", 12, 'A', 160},        {"Helv", 24, 'A', 320},    {"Times New Roman", 12, 'A', 173},
      {"Anything else", 6, 'A', 86},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    EXPECT_EQ(SetFont(c.face, c.points, 0), 0);
    EXPECT_EQ(CharWidth(c.c), c.width);
  }
  SetFont("Courier", 10, 0);
  EXPECT_EQ(StrWidth("abc"), 360);
}

TEST_F(FontWidths, SizesAreBoundedAndSoAreTheWidths) {
  SetFont("Courier", INT32_MAX, 0);
  EXPECT_EQ(CharWidth('W'), kMaxFontPoints * 12);
  EXPECT_EQ(StrWidth(std::string(200000, 'W')), INT32_MAX);
  SetFont("Arial", INT32_MAX, 0);
  EXPECT_EQ(CharWidth('A'), 160 * kMaxFontPoints / 12);
  SetFont("Courier", -5, 0);
  EXPECT_EQ(CharWidth('W'), 12);
}

TEST_F(FontWidths, TheCacheKeepsFifteenFontsAndReplacesTheOldest) {
  SetFont("Courier", 10, 0);
  for (int points = 11; points < 11 + 14; ++points) SetFont("Courier", points, 0);
  SetFont("Courier", 10, 0);  // still cached
  EXPECT_EQ(CharWidth('a'), 120);
  SetFont("Arial", 12, 0);    // the oldest (11 points) goes
  SetFont("Courier", 11, 0);  // loaded again
  EXPECT_EQ(CharWidth('a'), 132);
  SetFont("Courier", 10, 1);  // another style is another font
  EXPECT_EQ(CharWidth('a'), 120);
}

TEST(FallbackWidthTables, GeneratorReproducesTheCommittedFile) {
  if (!std::filesystem::exists("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm"))
    GTEST_SKIP() << "fonts-urw-base35 missing";
  std::optional<std::string> made = qvx::testing::regenerate("gen_font_widths.py", "fallback_widths.cpp");
  if (!made) GTEST_SKIP() << "python3 missing";
  EXPECT_EQ(*made, qvx::testing::readSourceFile("filters/util/format/fallback_widths.cpp"));
}

}  // namespace
}  // namespace qvx::filt
