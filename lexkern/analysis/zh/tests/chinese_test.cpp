// The Chinese segmenter over tokens laid out by hand, with the stem look-up
// of the seam's fakes: words chosen and alternatives, numerals by page,
// unknown characters, long runs and failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/state.h"
#include "analysis/tokenizer/tokenizer.h"
#include "analysis/zh/chinese.h"
#include "fakeengine.h"
#include "text/codepage.h"
#include "tokfixture.h"

namespace qvx::lex::test {
namespace {

// GB2312 characters.
const std::string kZhong = "\xD6\xD0", kGuo = "\xB9\xFA", kRen = "\xC8\xCB", kMin = "\xC3\xF1";
const std::string kYan = "\xD1\xD0", kJiu = "\xBE\xBF", kSheng = "\xC9\xFA", kMing = "\xC3\xFC";
const std::string kDi = "\xB5\xDA", kYi = "\xD2\xBB", kBai = "\xB0\xD9", kEr = "\xB6\xFE",
                  kShi = "\xCA\xAE";

// Offset | length << 16, as the alternatives are stored.
uintptr_t alt(uint32_t offset, uint32_t length) { return offset | length << 16; }

class ChineseTest : public TokenTest {
 protected:
  void SetUp() override {
    TokenTest::SetUp();
    used_ = 0;
    first_ = last_ = nullptr;
    fake::resetFakeEngine();
    fake::useFakes(*ctx_);
    pool_ = std::make_unique<unsigned char[]>(kPool + 8);
    auto* base = pool_.get() + (8 - reinterpret_cast<uintptr_t>(pool_.get()) % 8) % 8;
    usePool(base, kPool, kPool1);
    ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
    ASSERT_EQ(NlpSetTokLanguage(*ctx_, 4029), 73);
  }
  void TearDown() override {
    fake::resetFakeEngine();
    TokenTest::TearDown();
  }
  void page(uint16_t number) { ASSERT_EQ(NlpSelectCodePage(handle_, number), 73); }
  void words(const std::vector<std::string>& known) {
    for (const std::string& w : known) fake::fakeEngine().stems[1].insert(w);
  }
  // Pieces laid one after the other: trailing blanks are the trail, "\n" a
  // line end, a piece of ASCII letters a single-byte word, the rest
  // two-byte text.
  void unit(const std::vector<std::string>& pieces) {
    for (const std::string& p : pieces) {
      size_t end = p.find_last_not_of(' ');
      auto length = static_cast<uint16_t>(end == std::string::npos ? 0 : end + 1);
      std::memcpy(text_.data() + used_, p.data(), p.size());
      bool ascii = static_cast<unsigned char>(p[0]) < 0x80;
      uint16_t type = p == "\n" ? 2 : kTypeText;
      TokenRecord* t = NlpNewToken(*ctx_, type, static_cast<uint16_t>(p.size() - length),
                                   ascii ? 0 : kFlagTwoByte, text_.data() + used_, length, 0);
      ASSERT_NE(t, nullptr);
      used_ += p.size();
      refreshContent(*ctx_, *t);
      NlpAppendToken(*ctx_, t);
      if (!first_) first_ = t;
      last_ = t;
    }
  }
  uint16_t run() { return NlpChineseHandler(*ctx_, first_, last_, 1, dict_); }
  std::vector<TokenRecord*> tokens() {
    std::vector<TokenRecord*> out;
    for (TokenRecord* t = first_; t; t = tokenAt(*ctx_, t->next)) {
      out.push_back(t);
      if (t == last_) break;
    }
    return out;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (TokenRecord* t : tokens()) {
      std::string s(tokenLength(*ctx_, *t, kSelectAll) + 1, '\0');
      NlpTokenText(*ctx_, *t, reinterpret_cast<unsigned char*>(s.data()), static_cast<uint32_t>(s.size()),
                   kSelectAll);
      s.resize(s.size() - 1);
      out.push_back(s);
    }
    return out;
  }
  std::vector<uintptr_t> alternatives(const TokenRecord* t) {
    std::vector<uintptr_t> out;
    for (PropertyRecord* p = NlpFindProperty(*ctx_, t, kPropAlternative); p;
         p = NlpNextPropertyId(*ctx_, p, kPropAlternative))
      out.push_back(p->value);
    return out;
  }

  static constexpr uint32_t kPool = 0xFFF8;
  std::unique_ptr<unsigned char[]> pool_;
  std::vector<unsigned char> text_ = std::vector<unsigned char>(80000);
  size_t used_ = 0;
  const uint8_t dict_[1] = {1};
  TokenRecord* first_ = nullptr;
  TokenRecord* last_ = nullptr;
};

TEST_F(ChineseTest, ChoosesTheLongestWordThatKeepsAChain) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces, known, expected;
    std::vector<std::vector<uintptr_t>> alternatives;  // per expected word
  };
  const Case cases[] = {
      // The longest at 0 is taken; the shorter one and the word inside it
      // that also chains stay as alternatives on the token where they start.
      {"overlap", {kZhong + kGuo + kRen + kMin}, {kZhong + kGuo, kZhong + kGuo + kRen, kRen + kMin, kMin},
       {kZhong + kGuo + kRen, kMin}, {{alt(0, 4), alt(4, 4)}, {}}},
      // The longest at 0 leads nowhere: pruned, not reported.
      {"dead end", {kYan + kJiu + kSheng + kMing}, {kYan + kJiu, kYan + kJiu + kSheng, kSheng + kMing},
       {kYan + kJiu, kSheng + kMing}, {{}, {}}},
      // Nothing known: one word a character.
      {"unknown", {kZhong}, {}, {kZhong}, {{}}},
      {"unknown run", {kZhong + kGuo}, {}, {kZhong, kGuo}, {{}, {}}},
      // Words across tokens that adjoin; a blank or a single-byte word ends
      // the text.
      {"across tokens", {kZhong, kGuo + kRen}, {kZhong + kGuo}, {kZhong + kGuo, kRen}, {{}, {}}},
      {"blank ends it", {kZhong + " ", kGuo}, {kZhong + kGuo}, {kZhong, kGuo}, {{}, {}}},
      {"letters end it", {kZhong, "ab", kGuo}, {kZhong + kGuo}, {kZhong, "ab", kGuo}, {{}, {}, {}}},
      // Two words whose overlap no chain needs: both pruned ends revived,
      // the rest covered by a character.
      {"revived", {kZhong + kGuo + kRen}, {kZhong + kGuo, kGuo + kRen}, {kZhong + kGuo, kRen}, {{}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    words(c.known);
    unit(c.pieces);
    ASSERT_EQ(run(), 73);
    EXPECT_EQ(texts(), c.expected);
    std::vector<std::vector<uintptr_t>> got;
    for (TokenRecord* t : tokens()) got.push_back(alternatives(t));
    EXPECT_EQ(got, c.alternatives);
  }
}

// 第一百二十 in each page's own codes: GB2312 on 1381, Big5 (一 = 0xA440)
// on 948; elsewhere, or in another page's codes, 第 一百 二 十.
TEST_F(ChineseTest, OrdinalNumeralIsOneWordOnTheChinesePagesOnly) {
  const std::string gb = kDi + kYi + kBai + kEr + kShi;
  const std::string big5 = "\xB2\xC4\xA4\x40\xA6\xCA\xA4\x47\xA4\x51";
  struct Case {
    uint16_t page;
    std::string text;
    size_t words;
  } cases[] = {{1381, gb, 1}, {850, gb, 4}, {948, big5, 1}, {948, gb, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    TearDown();
    SetUp();
    page(c.page);
    words({kYi + kBai, c.text.substr(2, 4)});  // a numeral word in the dictionary steps aside for the run
    unit({c.text});
    ASSERT_EQ(run(), 73);
    std::vector<std::string> got = texts();
    EXPECT_EQ(got.size(), c.words);
    if (c.words == 1) {
      EXPECT_EQ(got[0], c.text);
    }
  }
}

TEST_F(ChineseTest, LineEndInsideARunIsPassedOver) {
  words({kGuo + kRen});
  unit({kZhong + kGuo, "\n", kRen});
  ASSERT_EQ(run(), 73);
  std::vector<TokenRecord*> got = tokens();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(tokenLength(*ctx_, *got[0], kSelectNoShift), 2);
  EXPECT_EQ(tokenLength(*ctx_, *got[1], kSelectNoShift), 4);
}

// 70,016 bytes of one 16-character word over and over, in two tokens: the
// text is taken a window of 1,024 bytes at a time. The unit ends after the
// window's words but its last (which the window may cut short); the rest of
// the text stays in the tokens after the unit's new last, which the
// tokenizer gives back for the next unit.
TEST_F(ChineseTest, LongTextIsTakenAWindowAtATime) {
  std::string word;
  for (int i = 0; i < 16; ++i) word += std::string{'\xB0', static_cast<char>(0xA1 + i)};
  words({word});
  std::string half;
  for (int i = 0; i < 1094; ++i) half += word;
  unit({half, half});
  TokenRecord* unitLast = last_;
  ASSERT_EQ(run(), 73);
  std::vector<TokenRecord*> got = tokens();
  ASSERT_EQ(got.size(), 31u);
  for (TokenRecord* t : got) ASSERT_EQ(t->length, 32);
  TokenRecord* rest = tokenAt(*ctx_, last_->next);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->text, text_.data() + 31 * 32);
  EXPECT_NE(last_, unitLast);
}

TEST_F(ChineseTest, FailuresLeaveTheTokensAsTheyWere) {
  // 200 characters: the text and its work copy grow, then the candidates.
  std::string text;
  for (int i = 0; i < 200; ++i) text += kZhong;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    TearDown();
    SetUp();
    unit({text});
    failAllocationAfter(n);
    uint16_t rc = run();
    failAllocationAfter(0);
    if (rc == 73) {
      EXPECT_GT(n, 3);
      break;
    }
    EXPECT_EQ(rc, 60);
    EXPECT_EQ(texts(), std::vector<std::string>{text});
  }
  // A look-up failure other than "not found" ends the text with its code.
  TearDown();
  SetUp();
  fake::fakeEngine().stemAnswer = 11;
  unit({kZhong + kGuo});
  EXPECT_EQ(run(), 11);
  EXPECT_EQ(texts(), std::vector<std::string>{kZhong + kGuo});
  TokenRecord* none = nullptr;
  EXPECT_EQ(NlpChineseHandler(*ctx_, none, last_, 1, dict_), 17);
  EXPECT_EQ(NlpChineseHandler(*ctx_, first_, none, 1, dict_), 23);
}

}  // namespace
}  // namespace qvx::lex::test
