// A token's text as 16-bit codes: double-byte text as it stands, half-width
// kana as full-width codes with voicing marks folded in, blanks between
// the parts of a joined token; and the generated kana tables checked
// against codes written out by hand.
#include "analysis/tokens/kanatables.h"
#include "analysis/tokens/widetext.h"
#include "tokfixture.h"

namespace qvx::lex::test {
namespace {

using Units = std::vector<uint16_t>;

class WideText : public TokenTest {
 protected:
  Units wide(const TokenRecord* t) {
    uint32_t n = NlpTokenWideText(*ctx_, *t, 255, nullptr, 0);
    Units out(n + 1, 0xEEEE);
    EXPECT_EQ(NlpTokenWideText(*ctx_, *t, 255, out.data(), n + 1), n);
    EXPECT_EQ(out[n], 0);
    out.pop_back();
    return out;
  }
};

TEST_F(WideText, KanaAndDoubleByteTextAsCodes) {
  const struct {
    const char* what;
    std::string text;
    uint16_t flags;
    Units expect;
  } rows[] = {
      {"double-byte text", "\x88\x9f\x82\xa0", kFlagTwoByte, {0x889F, 0x82A0}},
      {"ka, ga (voiced), pa (semi-voiced)", "\xb6\xb6\xde\xca\xdf", 0, {0x834A, 0x834B, 0x8370}},
      {"a voiced u, a mark after a kana that takes none", "\xb3\xde\xb1\xde", 0,
       {0x8394, 0x8341, 0x814A}},
      {"a semi-voiced mark after a kana that takes only the voiced", "\xb6\xdf", 0, {0x834A, 0x814B}},
      {"ascii and a lone mark", "C#\xde", 0, {'C', '#', 0x814A}},
  };
  for (const auto& r : rows) {
    std::memcpy(text_, r.text.data(), r.text.size());
    TokenRecord* t = add(0, static_cast<uint16_t>(r.text.size()), 0, kTypeText, r.flags);
    EXPECT_EQ(wide(t), r.expect) << r.what;
  }
}

TEST_F(WideText, BlanksBetweenPartsButNotAfterTheLast) {
  std::memcpy(text_, "\xb6\xde  \xb1 ", 6);
  TokenRecord* a = add(0, 2, 2);
  TokenRecord* b = add(4, 1, 1);
  TokenRecord* joined = nullptr;
  ASSERT_EQ(NlpJoinTokens(*ctx_, a, b, joined), 73);
  EXPECT_EQ(wide(joined), (Units{0x834B, ' ', ' ', 0x8341}));
  // A buffer too small takes what fits and ends in a zero.
  Units small(2, 0xEEEE);
  EXPECT_EQ(NlpTokenWideText(*ctx_, *joined, 255, small.data(), 2), 4u);
  EXPECT_EQ(small, (Units{0x834B, 0}));
}

// Codes of a few kana written out by hand from the Shift-JIS chart.
TEST(KanaTables, AgreeWithTheChart) {
  const struct {
    uint8_t byte;
    uint8_t cls;
    uint16_t code, voiced, semi;
  } rows[] = {
      {0xB1, 5, 0x8341, 0, 0},            // a
      {0xB3, 4, 0x8345, 0x8394, 0},       // u, vu
      {0xB6, 4, 0x834A, 0x834B, 0},       // ka, ga
      {0xCA, 3, 0x836E, 0x836F, 0x8370},  // ha, ba, pa
      {0xDE, 2, 0x814A, 0, 0},            // the voiced mark
      {0xDF, 1, 0x814B, 0, 0},            // the semi-voiced mark
      {0xA1, 5, 0x8142, 0, 0},            // the ideographic full stop
  };
  for (const auto& r : rows) {
    EXPECT_EQ(kanaClass(r.byte), r.cls) << int(r.byte);
    EXPECT_EQ(kKanaCode[r.byte - kKanaFirst], r.code) << int(r.byte);
    EXPECT_EQ(kKanaVoiced[r.byte - kKanaFirst], r.voiced) << int(r.byte);
    EXPECT_EQ(kKanaSemiVoiced[r.byte - kKanaFirst], r.semi) << int(r.byte);
  }
  EXPECT_EQ(kanaClass(0x9F), 0);
  EXPECT_EQ(kanaClass(0xE0), 0);
}

}  // namespace
}  // namespace qvx::lex::test
