// The input step: coding elements into letter codes, the length limit, bad
// characters, break positions, joining and the case flags.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "lexfixture.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"
#include "qvx/buildcmn/stage.h"

namespace qvx::lex::engine {
namespace {

using lex::test::LexTest;

class InputStepTest : public LexTest {
 protected:
  void SetUp() override {
    LexTest::SetUp();
    handle_ = lex::test::startContext();
    ctx_ = findContext(handle_);
  }
  // Codes the texts (code page 850) as elements with the given input flags.
  uint16_t run(std::vector<std::string> texts, std::vector<uint8_t> flags = {}, uint8_t joinByte = 0) {
    texts_ = std::move(texts);
    elements_.assign(texts_.size(), LX_ELEMENT{});
    for (size_t i = 0; i < texts_.size(); ++i) {
      elements_[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(texts_[i].data());
      elements_[i].lx_data_len = static_cast<LX_USHORT>(texts_[i].size());
      elements_[i].lx_input_f = i < flags.size() ? flags[i] : 0;
    }
    Engine& e = engineOf(*ctx_);
    e.joinByte = joinByte;
    uint16_t status = 0;
    length_ = 0;
    return NlpEngineRunWord(status, coded_, nullptr, nullptr, &length_, elements_.data(),
                            static_cast<uint16_t>(elements_.size()), 0, nullptr, *ctx_);
  }
  Engine& engine() { return engineOf(*ctx_); }
  std::vector<uint8_t> coded() const { return {coded_, coded_ + length_}; }

  LX_HNLPSERV handle_ = 0;
  Context* ctx_ = nullptr;
  std::vector<std::string> texts_;
  std::vector<LX_ELEMENT> elements_;
  uint8_t coded_[kMaxCodes + 1] = {};
  uint8_t length_ = 0;
};

TEST_F(InputStepTest, WordLengthAndBadCharacters) {
  struct Case {
    std::string text;
    uint16_t rc;
  } cases[] = {
      {std::string(64, 'a'), 73},
      {std::string(65, 'a'), 37},
      {"ab@c", 37},   // '@' has no letter code of its own: code 0
      {"ab c", 37},   // the blank is code 191
      {"abc ", 37},   // a word ending in 191
      {"", 37},       // nothing to code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(run({c.text}), c.rc);
    if (c.rc == 37) {
      EXPECT_EQ(elements_[0].lx_rc, kStatusBadWord);
    }
  }
  EXPECT_EQ(run({std::string(64, 'b')}), 73);
  EXPECT_EQ(length_, 64);
  EXPECT_EQ(coded_[63], 2);
  EXPECT_EQ(coded_[64], 0);
}

TEST_F(InputStepTest, CaseFlags) {
  struct Case {
    const char* text;
    uint16_t flags;
    std::vector<uint8_t> codes;
  } cases[] = {
      {"abc", kCaseSmall, {1, 2, 3}},
      {"Abc", kCaseSmall | kCaseCapitalFirst | kCaseCapital, {129, 2, 3}},
      {"ABC", kCaseCapitalFirst | kCaseCapitalLater | kCaseCapital, {129, 130, 131}},
      {"aBc", kCaseSmall | kCaseCapitalLater | kCaseCapital, {1, 130, 3}},
      {"a'b", kCaseSmall | kCaseWordMark, {1, 27, 2}},
      {"a1", kCaseSmall | kCaseDigit, {1, 65}},
      // ß (0xE1 in code page 850, code 58) has no capital: caseless.
      {"STRA\xE1" "E", kCaseCapitalFirst | kCaseCapitalLater | kCaseCapital, {147, 148, 146, 129, 58, 133}},
      {"Fu\xE1", kCaseSmall | kCaseCapitalFirst | kCaseCapital, {134, 21, 58}},
      {"\xE1", 0, {58}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(run({c.text}), 73);
    EXPECT_EQ(engine().caseFlags, c.flags);
    EXPECT_EQ(coded(), c.codes);
    // The input step and the word classification agree on every word.
    WordCase wc = classifyWord(coded_, length_);
    EXPECT_EQ((engine().caseFlags & kCaseSmall) != 0, wc.smallPresent);
    EXPECT_EQ((engine().caseFlags & kCaseCapitalFirst) != 0, wc.capitalFirst);
    EXPECT_EQ((engine().caseFlags & kCaseCapitalLater) != 0, wc.capitalLater);
  }
}

TEST_F(InputStepTest, JoinedElementsAndBreaks) {
  // Bit 128 continues in the next element; 32 joins with the inner mark
  // when the join byte is set.
  ASSERT_EQ(run({"ab", "cd"}, {128 | 32, 0}, 1), 73);
  EXPECT_EQ(coded(), (std::vector<uint8_t>{1, 2, 28, 3, 4}));
  EXPECT_TRUE(engine().control & kCtlInnerMark);
  // Without the join byte, bit 32 joins only with bit 8.
  ASSERT_EQ(run({"ab", "cd"}, {128 | 32, 0}), 73);
  EXPECT_EQ(coded(), (std::vector<uint8_t>{1, 2}));
  ASSERT_EQ(run({"ab", "cd"}, {128 | 32 | 8, 0}), 73);
  EXPECT_EQ(coded(), (std::vector<uint8_t>{1, 2, 3, 4}));
  // Bit 64 records a break position; the seventeenth is not recorded.
  std::vector<std::string> parts(18, "a");
  std::vector<uint8_t> flags(18, 128 | 64);
  flags.back() = 0;
  ASSERT_EQ(run(parts, flags), 73);
  EXPECT_EQ(length_, 18);
  EXPECT_EQ(engine().breakCount, 16);
  EXPECT_EQ(engine().breaks[15], 16);
  // Without bit 128 the word ends with the element.
  ASSERT_EQ(run({"ab", "cd"}), 73);
  EXPECT_EQ(length_, 2);
}

TEST_F(InputStepTest, JoiningPastSixtyFourCodesIsRefused) {
  EXPECT_EQ(run({std::string(64, 'a'), "b"}, {128 | 32, 0}, 1), 37);
}

// Kind 11 writes a byte 0 and the word in the code page's characters.
TEST_F(InputStepTest, KindElevenWritesTheCodedWord) {
  struct Case {
    std::string text;
    uint16_t size;
    uint16_t status;   // of the engine
    std::string out;   // what the area holds after it
  } cases[] = {
      {"Haus", 32, kStatusOk, std::string("\0\4Haus", 6)},
      {"HAUS", 32, kStatusOk, std::string("\0\4HAUS", 6)},
      {"haus", 16, kStatusOk, std::string("\0\4haus", 6)},
      {"haus", 15, kStatusOutputFull, ""},
      {std::string(20, 'a'), 16, kStatusOutputFull, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    texts_ = {c.text};
    elements_.assign(1, LX_ELEMENT{});
    elements_[0].lx_data_p = reinterpret_cast<LX_UCHAR*>(texts_[0].data());
    elements_[0].lx_data_len = static_cast<LX_USHORT>(texts_[0].size());
    std::vector<uint8_t> area(c.size, 0xEE);
    Engine& e = NlpEngineSetup(11, elements_.data(), 1, area.data(), c.size, 0, nullptr, *ctx_);
    try {
      NlpEngineKind11(e);
    } catch (const StageExit& exit) {
      EXPECT_EQ(exit.code(), c.status);
      continue;
    }
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.resultCount, 1);
    EXPECT_EQ(e.bytesWritten, c.out.size());
    EXPECT_EQ(std::string(area.begin(), area.begin() + static_cast<long>(c.out.size())), c.out);
  }
  Engine& e = NlpEngineSetup(11, elements_.data(), 1, nullptr, 0, 0, nullptr, *ctx_);
  EXPECT_THROW(NlpEngineKind11(e), StageExit);
}

}  // namespace
}  // namespace qvx::lex::engine
