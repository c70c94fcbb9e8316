// The Japanese segmenter over tokens of the tests' own text, with an
// indexed dictionary of a small grammar: the cheapest cut, merged
// alternatives, character runs, the second lattice, half-width kana, a
// literal '#', the lattice limits, the refusals, and a host page's text.
#include "fakeengine.h"
#include "jafixture.h"
#include "text/dbcspages.h"

namespace qvx::lex::test {
namespace {

std::string kanji(unsigned n) {
  unsigned lead = 0x88 + n / 188, trail = 0x40 + n % 188;
  if (trail >= 0x7F) ++trail;
  return {static_cast<char>(lead), static_cast<char>(trail)};
}
const std::string kNo = "\x82\xcc";           // hiragana no, a particle
const std::string kGa = "\x83\x4b";           // katakana ga
const std::string kKu = "\x83\x4e";           // katakana ku
const std::string kOne = "\x88\xea", kTwo = "\x93\xf1";  // numerals

using Cuts = std::vector<std::pair<std::string, std::vector<uint16_t>>>;

class Segmenter : public JapaneseTest {
 protected:
  void SetUp() override {
    JapaneseTest::SetUp();
    JsFileWriter w;
    w.add(kanji(1), categoryBit(kNoun));
    w.add(kanji(2), categoryBit(kNoun));
    w.add(kanji(1) + kanji(2), categoryBit(kNoun) | categoryBit(kVerb));  // ambiguous, cheaper whole
    w.add(kNo, categoryBit(kParticle));
    w.add(kGa + kKu, categoryBit(kNoun));
    w.add(kGa, categoryBit(kParticle));
    dict_ = activateDictionary(w);
  }
  Cuts result() {
    Cuts out;
    for (const Cut& c : cuts()) out.emplace_back(c.text, c.categories);
    return out;
  }
  uint8_t dict_ = 0;
};

TEST_F(Segmenter, CheapestPathWithMergedAlternatives) {
  token(kanji(1) + kanji(2) + kNo + kanji(2));
  ASSERT_EQ(run({dict_}), 73);
  EXPECT_EQ(result(), (Cuts{{kanji(1) + kanji(2), {kNoun, kVerb}}, {kNo, {kParticle}}, {kanji(2), {kNoun}}}));
}

TEST_F(Segmenter, NumeralKatakanaAndLatinRuns) {
  token(kOne + kTwo + kNo + "\x83\x41\x83\x43" + kNo);  // numerals, particle, katakana a-i, particle
  token("abc");
  ASSERT_EQ(run({dict_}), 73);
  EXPECT_EQ(result(), (Cuts{{kOne + kTwo, {kNumeral}},
                            {kNo, {kParticle}},
                            {"\x83\x41\x83\x43", {kKatakana}},
                            {kNo, {kParticle}},
                            {"abc", {kLatin}}}));
}

// Unknown kanji at the start give the first lattice no end; the second
// takes the run of one character type.
TEST_F(Segmenter, SecondLatticeTakesTheTypeRun) {
  token(kanji(200) + kanji(201) + kNo + kanji(1));
  ASSERT_EQ(run({dict_}), 73);
  EXPECT_EQ(result(), (Cuts{{kanji(200) + kanji(201), {kTypeRun}}, {kNo, {kParticle}}, {kanji(1), {kNoun}}}));
}

// Half-width ga-ku-ga: the words are full-width, the cut falls after the
// voicing mark's byte in the half-width token.
TEST_F(Segmenter, HalfWidthKanaCutsMapBackOverVoicingMarks) {
  token("\xb6\xde\xb8\xb6\xde");
  ASSERT_EQ(run({dict_}), 73);
  EXPECT_EQ(result(), (Cuts{{"\xb6\xde\xb8", {kNoun}}, {"\xb6\xde", {kParticle}}}));
}

// The breaker gives each half-width kana a token of its own: a voicing
// mark on its own still belongs to the kana before it (ｶﾞｸ|ｶﾞ, not ｶ|ﾞ...).
TEST_F(Segmenter, VoicingMarkOfItsOwnTokenStaysWithItsKana) {
  for (const char* kana : {"\xb6", "\xde", "\xb8", "\xb6", "\xde"}) token(kana);
  ASSERT_EQ(run({dict_}), 73);
  EXPECT_EQ(result(), (Cuts{{"\xb6\xde\xb8", {kNoun}}, {"\xb6\xde", {kParticle}}}));
}

// 300 katakana or long-vowel marks: a run longer than one lattice ends at
// the lattice's last character and the next segment takes the rest.
TEST_F(Segmenter, KatakanaRunsLongerThanALatticeAreCut) {
  for (const std::string mark : {"\x83\x41", "\x81\x5b"}) {
    SCOPED_TRACE(mark);
    TearDown();
    SetUp();
    std::string text;
    for (int i = 0; i < 300; ++i) text += mark;
    token(text);
    ASSERT_EQ(run({dict_}), 73);
    // The run's words cover it whole: the lattice's 598 bytes, then the rest.
    std::vector<uint32_t> lengths;
    TokenRecord* head = NlpListHead(*ctx_);
    for (LX_HTOKEN t = head->next; t != h(head);) {
      TokenRecord* r = tokenAt(*ctx_, t);
      lengths.push_back(tokenLength(*ctx_, *r, 255));
      t = r->next;
    }
    EXPECT_EQ(lengths, (std::vector<uint32_t>{598, 2}));
  }
}

// '#' is text: "C#/" is one Latin word, never read as a boundary mark.
TEST_F(Segmenter, ALiteralHashIsText) {
  token(kanji(1));
  token("C");
  token("#/");
  token(kNo);
  ASSERT_EQ(run({dict_}), 73);
  EXPECT_EQ(result(), (Cuts{{kanji(1), {kNoun}}, {"C#/", {kLatin}}, {kNo, {kParticle}}}));
}

// 450 one-character nouns: far more offsets and edges than one lattice
// holds; segments end early and the run is cut whole.
TEST_F(Segmenter, TextPastTheLatticeLimitsIsCutInSegments) {
  std::string text;
  for (int i = 0; i < 450; ++i) text += kanji(i % 2 ? 1 : 2) + (i % 3 ? kNo : "");
  token(text);
  ASSERT_EQ(run({dict_}), 73);
  std::string joined;
  size_t words = 0;
  for (const Cut& c : cuts()) {
    joined += c.text;
    ++words;
    EXPECT_FALSE(c.categories.empty()) << c.text;
  }
  EXPECT_EQ(joined, text);
  EXPECT_GT(words, 450u);
}

// A general dictionary answers through the stem and dictionary look-ups; a
// word list's word replaces what a dictionary gave for the same length.
TEST_F(Segmenter, GeneralDictionariesAndWordLists) {
  fake::resetFakeEngine();
  fake::useFakes(*ctx_);
  LookupHit noun{kNoun, {}, 0, 255}, outOfRange{40, {}, 0, 255};
  fake::fakeEngine().dictionaries[30][kanji(300) + kanji(301)] = {noun, outOfRange};
  std::string list = "QVXWL1.0 K7\x1cJAPANESE\n" + kanji(310) + " 2\n" + kanji(1) + " 3\n";
  uint8_t ju = activate("user.jpn", std::vector<uint8_t>(list.begin(), list.end()));
  token(kanji(300) + kanji(301) + kanji(310) + kanji(1));
  ASSERT_EQ(run({30, dict_, ju}), 73);
  EXPECT_EQ(result(), (Cuts{{kanji(300) + kanji(301), {kNoun}}, {kanji(310), {kParticle}}, {kanji(1), {kVerb}}}));
  EXPECT_EQ(run({ju}), 62);  // a word list holds no category tables
  fake::resetFakeEngine();
}

// Tables whose character-type run connects to nothing leave an unknown
// start without any end: an internal fault, kept as the context's first.
TEST_F(Segmenter, NoEndEvenInTheSecondLatticeIsAnInternalFault) {
  JsFileOptions o;
  o.tables = grammarTables();
  std::fill_n(o.tables.d.begin() + 20 * kTypeRun + 4, 16, 0);
  JsFileWriter w;
  w.add(kanji(1), categoryBit(kNoun));
  uint8_t broken = activate("broken.dic", w.write(o));
  token(kanji(200) + kanji(1));
  ctx_->faultNumber = 0;
  EXPECT_EQ(run({broken}), 86);
  EXPECT_EQ(ctx_->faultNumber, 2093u);
  EXPECT_EQ(result(), (Cuts{{kanji(200) + kanji(1), {}}}));
}

TEST_F(Segmenter, RefusalsLeaveTheTokensUncut) {
  token(kanji(1) + kanji(2) + kNo);
  const Cuts uncut = {{kanji(1) + kanji(2) + kNo, {}}};
  ASSERT_EQ(ctx_->ops->engine.selectCodePage(*ctx_, 850), 73);
  EXPECT_EQ(run({dict_}), 109);
  EXPECT_EQ(result(), uncut);
  ASSERT_EQ(ctx_->ops->engine.selectCodePage(*ctx_, 932), 73);
  EXPECT_EQ(run({}), 62);     // no dictionary with category tables
  EXPECT_EQ(run({19}), 11);   // a token that is not active
  EXPECT_EQ(result(), uncut);
  TokenRecord* none = nullptr;
  TokenRecord* some = tokenAt(*ctx_, NlpListHead(*ctx_)->next);
  EXPECT_EQ(NlpJapaneseHandler(*ctx_, none, some, 1, &dict_), 17);
  EXPECT_EQ(NlpJapaneseHandler(*ctx_, some, none, 1, &dict_), 23);
}

}  // namespace
}  // namespace qvx::lex::test

namespace qvx::lex::test {
namespace {

// Host page 939 with a PC dictionary: the host tokens' own bytes, made
// from PC text by the page's conversion.
class HostPage : public JapaneseTest {
 protected:
  void SetUp() override {
    JapaneseTest::SetUp();
    JsFileWriter w;
    w.add(nihon, categoryBit(kNoun));
    w.add(nihon + go, categoryBit(kNoun) | categoryBit(kVerb));
    w.add(no, categoryBit(kParticle));
    dict_ = activateDictionary(w);
  }
  std::string host(std::string pc) {
    const DbcsPage* page = findDbcsPage(939);
    EXPECT_NE(page, nullptr);
    if (page) {
      EXPECT_EQ(NlpPcToHost(*page, reinterpret_cast<unsigned char*>(pc.data())), 73);
    }
    return pc;
  }
  void hostToken(const std::string& text, uint16_t flags) {
    std::string& kept = texts_.emplace_back(text);
    TokenRecord* t = NlpNewToken(*ctx_, kTypeText, 0, flags, reinterpret_cast<unsigned char*>(kept.data()),
                                 static_cast<uint16_t>(kept.size()), 0);
    ASSERT_NE(t, nullptr);
    NlpAppendToken(*ctx_, t);
  }
  uint16_t runOn939() {
    EXPECT_EQ(ctx_->ops->engine.selectCodePage(*ctx_, 939), 73);
    return run({dict_});
  }
  const std::string nihon = "\x93\xfa\x96\x7b", go = "\x8c\xea", no = "\x82\xcc";  // Japan, language, no
  uint8_t dict_ = 0;
};

// The double-byte text is read as its PC partner's, so the words of a PC
// dictionary cut the host tokens, whose own bytes stay.
TEST_F(HostPage, TextIsConvertedBeforeTheLookUps) {
  ASSERT_NE(host(nihon + go + no + nihon), nihon + go + no + nihon);
  hostToken(host(nihon + go + no + nihon), kFlagTwoByte);
  ASSERT_EQ(runOn939(), 73);
  std::vector<Cut> expected = {{host(nihon + go), {kNoun, kVerb}}, {host(no), {kParticle}}, {host(nihon), {kNoun}}};
  EXPECT_EQ(cuts(), expected);
}

// As iconv writes it: an element that begins with a shift-out may leave
// the shift code in the first token's text; it is no character, and the
// cut is the PC twin's. Single-byte host letters are read as the PC page's:
// "Windows" is one Latin word, not Windo|ws read as half-width kana.
TEST_F(HostPage, ShiftCodesInTheTextAndLettersReadAsTheirPcTwins) {
  const std::string windows = "\xe6\x89\x95\x84\x96\xa6\xa2";  // "Windows" on 939
  hostToken("\x0e" + host(nihon + no + nihon), kFlagTwoByte);
  hostToken(windows, 0);
  ASSERT_EQ(runOn939(), 73);
  std::vector<Cut> expected = {
      {"\x0e" + host(nihon), {kNoun}}, {host(no), {kParticle}}, {host(nihon), {kNoun}}, {windows, {kLatin}}};
  EXPECT_EQ(cuts(), expected);
}

}  // namespace
}  // namespace qvx::lex::test
