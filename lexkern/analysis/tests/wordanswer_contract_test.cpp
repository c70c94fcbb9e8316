// The words' answers of functions 1 and 24 as text analysis reads them, one
// table run on the fakes and on the real engine (the built US.DIC and
// DEUTSCH.DIC, a stop list and an abbreviation list compiled by the
// dictionary compiler): found, not found, found only in a user list, and
// requests the engine refuses. Both sides must answer every row alike.
#include <filesystem>

#include "analysis/wordanswer.h"
#include "analysis/state.h"
#include "dict/kinds/kinds.h"
#include "fakeengine.h"
#include "sides.h"
#include "userfixture.h"

namespace qvx::lex::test {
namespace {

enum List : uint8_t { kUs, kDe, kStop, kAbbr, kListCount };

// What the fakes hold, as the real lists hold it.
struct Held {
  List list;
  const char* word;
};
const Held kHeld[] = {
    {kUs, "house"}, {kUs, "walked"}, {kUs, "and"},  {kDe, "Haus"},  {kDe, "und"},
    {kStop, "und"}, {kStop, "die"},  {kStop, "das"}, {kAbbr, "etc."}, {kAbbr, "Qzw."},
};

struct Case {
  const char* what;
  uint16_t function;
  std::vector<List> lists;
  std::vector<const char*> words;
  uint16_t answer;     // the words' answer (verifyWords, lookupWord)
  uint16_t raw = 0;    // when set: the request as the caller made it, straight to the table
  bool listVerified = false;  // verification in a user list
};

const Case kCases[] = {
    {"a word found", 1, {kUs}, {"house"}, 73},
    {"a form found", 1, {kUs}, {"walked"}, 73},
    {"a word not found", 1, {kUs}, {"hosue"}, 87},
    {"the second of two words not found", 1, {kUs}, {"house", "hosue"}, 87},
    {"German, found", 1, {kDe}, {"Haus"}, 73},
    {"in the second dictionary", 1, {kUs, kDe}, {"Haus"}, 73},
    {"a stop word", 1, {kStop}, {"und"}, 73, 0, true},
    {"no stop word", 1, {kStop}, {"Haus"}, 87, 0, true},
    {"a short word the spelling test does not know", 1, {kUs}, {"Qzw"}, 87},
    {"found only in the abbreviation list", 24, {kUs, kAbbr}, {"Qzw."}, 73},
    {"an abbreviation of the list", 24, {kAbbr}, {"etc."}, 73},
    {"not in the abbreviation list", 24, {kAbbr}, {"house"}, 87},
    {"function 24 in a main dictionary", 24, {kUs}, {"house"}, 73},
    {"verification without elements", 1, {kUs}, {}, 13},
    {"a look-up without lists", 24, {}, {"house"}, 12},
    {"verification not asked for", 1, {kUs}, {"house"}, 0, 86},
    {"a user list's entry without a reply area", 24, {kAbbr}, {"etc."}, 0, 69},
};

class WordAnswers : public UserDictTest, public ::testing::WithParamInterface<Side> {
 protected:
  void SetUp() override {
    UserDictTest::SetUp();
    ctx_ = findContext(handle_);
    ASSERT_EQ(NlpSelectCodePage(handle_, 850), 73);
    if (GetParam() == Side::Real) {
      const std::filesystem::path bin(QVX_BIN_DIR);
      for (const char* name : {"US.DIC", "DEUTSCH.DIC"})
        if (!std::filesystem::exists(bin / name)) GTEST_SKIP() << name << " is not built";
      tokens_[kUs] = activateFile((bin / "US.DIC").string());
      tokens_[kDe] = activateFile((bin / "DEUTSCH.DIC").string());
      write("stop.stb", userDict(9, 4841, "und\tkon\ndie\tdet\ndas\tdet\n"));
      write("abbr.abb", userDict(11, 6011, "etc.\tabbr\nQzw.\tabbr\n"));
      tokens_[kStop] = activateFile("stop.stb");
      tokens_[kAbbr] = activateFile("abbr.abb");
    } else {
      fake::resetFakeEngine();
      fake::FakeEngine& f = fake::fakeEngine();
      for (uint8_t l = 0; l < kListCount; ++l) {
        tokens_[l] = static_cast<uint8_t>(l + 1);
        f.capabilities[tokens_[l]] = 0;
      }
      for (const Held& h : kHeld) f.dictionaries[tokens_[h.list]][h.word] = {LookupHit{0, {}, 0, 255}};
      f.userLists = {tokens_[kStop], tokens_[kAbbr]};
      fake::useFakes(*ctx_);
    }
  }
  void TearDown() override {
    fake::resetFakeEngine();
    UserDictTest::TearDown();
  }
  uint8_t activateFile(const std::string& name) {
    EXPECT_EQ(activate(name.c_str()), lex::kRcOk) << name;
    return reply_.dict_token;
  }

  Context* ctx_ = nullptr;
  uint8_t tokens_[kListCount] = {};
};

TEST_P(WordAnswers, EveryRowAnswersAlikeOnBothSides) {
  // Verification searches a dictionary through its kind's look-up; until
  // the user kinds have one, the rows that verify in a stop list wait.
  const DictKindOps* stopKind = savedKind(UserForm::StopWords, false);
  bool listsVerified = GetParam() == Side::Fakes || (stopKind && stopKind->lookup);
  std::string waiting;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.listVerified && !listsVerified) {
      waiting += std::string(waiting.empty() ? "" : ", ") + c.what;
      continue;
    }
    std::vector<std::string> texts(c.words.begin(), c.words.end());
    std::vector<LX_ELEMENT> elements(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      elements[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(texts[i].data());
      elements[i].lx_data_len = static_cast<LX_USHORT>(texts[i].size());
      elements[i].lx_type = 1;
    }
    LX_CB cb = request(c.function, handle_);
    cb.lx_num_cpg = 850;
    cb.lx_elt_format = 1;
    cb.lx_elements_p = elements.data();
    cb.lx_elements_ct = static_cast<LX_USHORT>(elements.size());
    cb.lx_dict_tkns_ct = static_cast<LX_USHORT>(c.lists.size());
    for (size_t i = 0; i < c.lists.size(); ++i) cb.lx_dict_tkns[i] = tokens_[c.lists[i]];
    const EngineOps& ops = *ctx_->ops;
    if (c.raw) {
      EXPECT_EQ(c.function == 1 ? ops.words.verify(cb, *ctx_) : ops.userdict.lookupWords(cb, *ctx_), c.raw);
      continue;
    }
    if (c.function == 24) {
      EXPECT_EQ(lookupWord(*ctx_, cb), c.answer);
      continue;
    }
    EXPECT_EQ(verifyWords(*ctx_, cb), c.answer);
    // A request that ran answers 73 itself: the words' answers are the
    // elements'.
    if (isWordAnswer(c.answer)) {
      LX_CB again = cb;
      EXPECT_EQ(ops.words.verify(again, *ctx_), 73);
    }
  }
  if (!waiting.empty()) GTEST_SKIP() << "the engine verifies in no user list yet: " << waiting;
}

INSTANTIATE_TEST_SUITE_P(Sides, WordAnswers, ::testing::Values(Side::Fakes, Side::Real),
                         sideName);

}  // namespace
}  // namespace qvx::lex::test
