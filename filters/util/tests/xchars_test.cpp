// Characters by number: code-page translation over the extended-character
// table, and the XCS record with its fallbacks.
#include <gtest/gtest.h>

#include <string>

#include "icf_input.h"
#include "qvx/filt/xchars.h"
#include "qvx/icf/notation.h"

namespace qvx::filt {
namespace {

using icf::test::icf;
using test::StringInput;

// The expected results keep two failures apart: 0 means the character is known but the target page
// has no place for it, and -1 means that no translation could be tried, as for an unlisted page or
// a number past a byte.
TEST(TranCodePage, OneCharacterBetweenCodePages) {
  struct Case {
    int32_t from, to, ch, expected;
    const char* what;
  };
  // Worked out from the published layouts of the code pages.
  const Case cases[] = {
      {437, 819, 0x82, 0xE9, "e acute"},
      {819, 850, 0xE9, 0x82, "e acute back"},
      {819, 437, 0xC7, 0x80, "C cedilla, the table's first row"},
      {437, 9999, 0xE4, 0xB7, "capital sigma to the Macintosh summation sign"},
      {9998, 437, 'S', 0xE4, "Symbol font S is sigma"},
      {9998, 437, 'b', 0, "Symbol font beta: 437 has none"},
      {852, 1250, 0xA5, 0xB9, "a ogonek"},
      {850, 437, 0xD1, 0, "capital eth: 437 has none"},
      {819, 850, 153, 0, "trademark: 850 has none"},
      {437, 850, 'A', 'A', "the ASCII range stays"},
      {437, 9998, 'A', -1, "a symbol layout has its own ASCII range"},
      {850, 850, 0x82, 0x82, "the same page"},
      {1252, 437, 0xE9, -1, "a page without a column"},
      {437, 819, 0x05, -1, "a character the table lacks"},
      {437, 437, 0x182, -1, "a number past a byte is no character, even on its own page"},
      {437, 850, -1, -1, "nor is a missing one"},
  };
  // The trace puts the row's description into a failure message, since all rows fail at the same
  // line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TranCodePage(c.from, c.to, c.ch), c.expected);
  }
  // The column lookup on its own: 1252 has no column, which is why its row above expects -1.
  EXPECT_EQ(CodePageIndex(8591), 4);
  EXPECT_EQ(CodePageIndex(1252), -1);
}

// Each row checks both the character returned and the input left over, because a fallback that is
// dropped or used must be consumed exactly, or the text after it would be damaged.
TEST(LoadXCS, CharacterAndFallback) {
  struct Case {
    const char* what;
    std::string input;  // after the record's code
    int32_t target;
    int32_t expected;
    std::string rest;
  };
  // In the row with UCS82, E4 of page 437 has no place in 819, so the fallback's 82 is translated
  // from 437 instead and gives E9.
  const Case cases[] = {
      {"found: the plain fallback is dropped", icf("437|82|]eafter"), 819, 0xE9, "after"},
      {"found: a UCS fallback is dropped", icf("437|82|][UCS82|]after"), 819, 0xE9, "after"},
      {"found: a HEX fallback is dropped", icf("437|82|][HEX82|]after"), 819, 0xE9, "after"},
      {"found: a control byte after it stays", icf("437|82|]]after"), 819, 0xE9, icf("]after")},
      {"the target's own page", icf("850|82|]eafter"), 850, 0x82, "after"},
      {"missing from the target: the plain fallback", icf("437|E4|]Sxyz"), 819, 'S', "xyz"},
      {"missing: the UCS fallback from 437", icf("437|E4|][UCS82|]xyz"), 819, 0xE9, "xyz"},
      {"missing: no fallback before a control byte", icf("437|E4|]]xyz"), 819, -1, icf("]xyz")},
      {"a page without a column", icf("1252|E9|]exyz"), 850, 'e', "xyz"},
      {"the input ends", icf("437|E4|"), 819, -1, ""},
      // a number past a byte is no character: the fallback stands in
      {"past a byte, in the target's page", icf("850|182|]exyz"), 850, 'e', "xyz"},
      {"past a byte, in another page", icf("437|182|]exyz"), 819, 'e', "xyz"},
      {"past a byte in the UCS fallback", icf("850|D1|][UCS182|]xyz"), 437, -1, "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // LoadXCS is given only the target page, so its bytes come from the input set up here; the
    // rest is read after the call to see where it stopped.
    StringInput in(c.input);
    EXPECT_EQ(LoadXCS(c.target), c.expected);
    EXPECT_EQ(StringInput::rest(), c.rest);
  }
}

}  // namespace
}  // namespace qvx::filt
