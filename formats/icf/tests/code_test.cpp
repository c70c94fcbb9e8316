// Packing of record codes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "qvx/icf/read.h"

namespace qvx::icf {
namespace {

TEST(CodePacking, PackedValues) {
  const struct {
    const char* text;
    int32_t packed;
  } cases[] = {
      {"DID", 4388},  // 0x1124
      {"TAB", 2100},
      {"STM", 13971},
      {"HNL", 12744},
      {"AB1", 1 | 2 << 5 | 28 << 10},  // a digit in the third place
      {"WS9", 23 | 19 << 5 | 36 << 10},
      {"PI ", 16 | 9 << 5},            // a space in the third place
      {"DIDX", 4388},                  // only three characters count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToIcfCode(c.text), c.packed);
  }
}

TEST(CodePacking, CharactersOutsideTheAlphabetMakeTheCodeUnknown) {
  // Each of these once folded onto a valid code ("dID" onto "DID").
  for (const char* text : {"dID", "DiD", "DId", "@ID", "D@D", "D[D", "D-D", "D D", " ID", "1AB",
                           "A1B", "AB.", "AB\xC4", "AB\x1E", "AB", "A", ""}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(StrToIcfCode(text), -1);
  }
}

TEST(CodePacking, UnpackingIsTheInverseForEveryCode) {
  const std::string third = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::set<int32_t> seen;
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'Z'; ++b) {
      for (char c : third) {
        const std::string code{a, b, c};
        int32_t packed = StrToIcfCode(code);
        ASSERT_GE(packed, 0) << code;
        ASSERT_LE(packed, 0xFFFF) << code;
        ASSERT_EQ(IcfCodeToStr(packed), code);
        ASSERT_TRUE(seen.insert(packed).second) << code << " packs like another code";
      }
    }
  }
}

TEST(CodePacking, UnpackingOddValues) {
  EXPECT_STREQ(IcfCodeToStr(0), "   ");
  // Six bits reach past the alphabet's 37 characters.
  EXPECT_STREQ(IcfCodeToStr(1 | 1 << 5 | 37 << 10), "AA?");
  EXPECT_STREQ(IcfCodeToStr(1 | 1 << 5 | 63 << 10), "AA?");
  EXPECT_EQ(std::string(IcfCodeToStr(-1)).size(), 3u);
}

TEST(CodePacking, AnUnpackedCodeStaysValidForSixteenCalls) {
  const char* did = IcfCodeToStr(StrToIcfCode("DID"));
  for (int i = 0; i < 15; ++i) IcfCodeToStr(StrToIcfCode("TAB"));
  EXPECT_STREQ(did, "DID");
}

}  // namespace
}  // namespace qvx::icf
