// The BIF writer's spelling: quoted values, the literal "<", elements.
#include <gtest/gtest.h>

#include <string>

#include "qvx/bif/tags.h"
#include "qvx/bif/writer.h"

namespace qvx::bif {
namespace {

TEST(BifWriter, QuotedValuesDoubleTheirApostrophesWithinTheField) {
  EXPECT_EQ(quotedAttribute("sec", "Bob's"), "sec='Bob''s'");
  EXPECT_EQ(quotedAttribute("sec", ""), "sec=''");
  // A value from a table goes in as it is given.
  EXPECT_EQ(attribute("front", "Bob's"), "front='Bob's'");
  // 511 bytes of value: 255 doubled apostrophes fill 510, the 256th pair
  // does not fit and goes whole.
  EXPECT_EQ(quotedAttribute("x", std::string(300, '\'')), "x='" + std::string(510, '\'') + "'");
}

TEST(BifWriter, NamesAreWrittenInLowerCaseFromTheTables) {
  EXPECT_EQ(writtenTag(TAG_QUIREPK), "quirepk");
  EXPECT_EQ(writtenTag(TAG_E_HP2), "/hp2");
  EXPECT_EQ(writtenTag(TAG_H0 + 3), "h3");
  EXPECT_EQ(writtenAttr(ATTR_FLOFFSET), "floffset");
  EXPECT_EQ(writtenTag(NUM_BIF_TAGS), "");
  EXPECT_EQ(writtenAttr(-1), "");
}

TEST(BifWriter, ElementTextCannotOpenATag) {
  EXPECT_EQ(element("title", "a <b> c<"), "<title>a <<>b> c<<>\r\n");
  EXPECT_EQ(element("toc", ""), "<toc>\r\n");
}

}  // namespace
}  // namespace qvx::bif
