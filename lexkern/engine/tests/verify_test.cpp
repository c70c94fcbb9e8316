// Verification (function 1, kind 8) on a compiled fixture: the look-up
// passes, the words accepted without look-up, words over two elements, bad
// characters, and the article checker within and across requests.
#include <fstream>
#include <map>

#include "context/context.h"
#include "dict/dict.h"
#include "engine/engineint.h"
#include "engine/lexdata/langdata.h"
#include "engine/serv/serv.h"
#include "dict/wordcache.h"
#include "qvx/lexkern/cptables.h"
#include "wordrequest.h"

namespace qvx::lex::engine::test {
namespace {

class VerifyTest : public EngineTest {
 protected:
  // "house" and "apple" as lemmas, "zebra" only in the direct index,
  // "jump" as a stem whose class makes "jumped" and "jumping".
  uint8_t fixture() {
    dictc::CompileOptions o;
    o.blockSize = 64;
    o.endings = {{0, ""}, {0, "ed"}, {0, "ing"}};
    o.stemClasses = {{0, 1, 2}};
    o.stems = {{"jump", 0}};
    o.directIndex = {"zebra", "house"};
    return activate("verify.dic", lex::test::compileList("house\tnoun\thouses\napple\tnoun\tapples\n", o));
  }
  WordRequest verify(const std::vector<std::string>& words, uint8_t token) {
    WordRequest rq(1, handle_, words, {token});
    rq.cb.lx_spell_ver_f = 1;
    return rq;
  }
};

// A printable byte of code page 850 that has no letter code.
char byteWithoutCode() {
  const BuiltinPage* page = findBuiltinPage(850);
  for (int b = 33; b < 127; ++b)
    if (page->chars[b] >= kNoCharCode || page->chars[b] == 0) return static_cast<char>(b);
  return 0;
}

TEST_F(VerifyTest, WordsFoundByEachPassOrAcceptedWithoutLookUp) {
  uint8_t token = fixture();
  struct Case {
    std::vector<std::string> words;
    uint8_t firstInput;  // lx_input_f of the first element
    uint16_t rc;
    std::vector<uint16_t> elements;
  } cases[] = {
      {{"house"}, 0, 73, {73}},
      {{"xylophone"}, 0, 73, {87}},
      {{"q"}, 0, 73, {73}},                 // one letter
      {{"1984"}, 0, 73, {73}},              // a number
      {{"zebra"}, 0, 73, {73}},             // only in the direct index
      {{"Zebra"}, 0, 73, {73}},             // a capital first still finds it there
      {{"zEbra"}, 0, 73, {87}},             // an inner capital skips the direct index
      {{"jumped"}, 0, 73, {73}},            // only a stem and its ending
      {{"jumpes"}, 0, 73, {87}},
      {{"hou", "se"}, 128, 73, {73, 73}},   // one word over two elements
      {{"hou", "se"}, 0, 73, {87, 87}},     // two words
      {{"apples", "xylophone", "houses"}, 0, 73, {73, 87, 73}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : ""));
    WordRequest rq = verify(c.words, token);
    rq.elements[0].lx_input_f = c.firstInput;
    EXPECT_EQ(rq.run(), c.rc);
    EXPECT_EQ(rq.codes(), c.elements);
    for (const LX_ELEMENT& e : rq.elements) EXPECT_EQ(e.lx_type, 1);
  }
}

TEST_F(VerifyTest, ACharacterWithoutLetterCodeSpoilsOnlyItsWord) {
  uint8_t token = fixture();
  char bad = byteWithoutCode();
  ASSERT_NE(bad, 0);
  WordRequest rq = verify({"house", std::string("ho") + bad + "use", "xylophone"}, token);
  EXPECT_EQ(rq.run(), 37);
  EXPECT_EQ(rq.codes(), (std::vector<uint16_t>{73, 37, 87}));
}

TEST_F(VerifyTest, TwentyOneTokensAreRefused) {
  uint8_t token = fixture();
  WordRequest rq = verify({"house"}, token);
  rq.cb.lx_dict_tkns_ct = 21;
  EXPECT_EQ(rq.run(), 12);
}

TEST_F(VerifyTest, ArticleChecker) {
  uint8_t token = fixture();
  struct Case {
    std::vector<std::string> words;
    std::vector<uint8_t> bits;  // lx_databyte of each element
  } cases[] = {
      {{"a", "apple"}, {1, 2}},
      {{"an", "apple"}, {0, 0}},
      {{"a", "hour"}, {1, 2}},
      {{"an", "hour"}, {0, 0}},
      {{"a", "one"}, {0, 0}},
      {{"an", "one"}, {1, 2}},
      {{"An", "house"}, {1, 2}},
      {{"a", "8"}, {1, 2}},
      {{"a", "house", "an", "apple"}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    WordRequest rq = verify(c.words, token);
    rq.cb.lx_art_checker_f = 1;
    EXPECT_EQ(rq.run(), 73);
    std::vector<uint8_t> bits;
    for (const LX_ELEMENT& e : rq.elements) bits.push_back(e.lx_databyte);
    EXPECT_EQ(bits, c.bits);
  }
}

TEST_F(VerifyTest, ArticleOfAnEarlierRequestMarksOnlyTheCurrentWord) {
  uint8_t token = fixture();
  WordRequest first = verify({"house", "an"}, token);
  first.cb.lx_art_checker_f = 1;
  first.cb.lx_txt_cont_f = 1;
  ASSERT_EQ(first.run(), 73);
  // The earlier request's elements are the caller's again: nothing may
  // write there (their buffer is gone; a marker shows any write).
  first.elements[1].lx_databyte = 0x40;
  WordRequest second = verify({"book"}, token);
  second.cb.lx_art_checker_f = 1;
  second.cb.lx_txt_cont_f = 1;
  EXPECT_EQ(second.run(), 73);
  EXPECT_EQ(second.elements[0].lx_databyte, 2);
  EXPECT_EQ(first.elements[1].lx_databyte, 0x40);
  // Without text continuation the state of the last request is not used.
  WordRequest third = verify({"an"}, token);
  third.cb.lx_art_checker_f = 1;
  third.cb.lx_txt_cont_f = 1;
  ASSERT_EQ(third.run(), 73);
  WordRequest fourth = verify({"book"}, token);
  fourth.cb.lx_art_checker_f = 1;
  EXPECT_EQ(fourth.run(), 73);
  EXPECT_EQ(fourth.elements[0].lx_databyte, 0);
}

TEST_F(VerifyTest, CompoundsOfTheListedLanguages) {
  // German parts: a word written as two capitalised words, a compound the
  // decomposition splits, and one it does not. An English list takes no
  // decomposition.
  dictc::CompileOptions de;
  de.language = 4841;
  de.compoundFlags = {{"haus", dictc::kCompoundBegin}, {"tür", dictc::kCompoundEnd}};  // small letters flag "Haus" too
  uint8_t german = activateLemmas("de.dic", bareLemmas({"Haus", "Tür", "Tor", "Weg", "schiff", "fahrt"}), de);
  uint8_t english = activateLemmas("en.dic", bareLemmas({"water", "melon"}), {});
  struct Case {
    std::string word;
    uint8_t token;
    uint16_t rc;
  } cases[] = {
      {"HausT\x81r", german, 73},     // split at its inner capital
      {"TorWeg", german, 73},         // the same: short words without compound flags
      {"Torweg", german, 87},         // which the decomposition does not take
      {"Haust\x81r", german, 73},     // decomposed
      {"Schiffahrt", german, 73},     // decomposed with the shared letter
      {"Hausschiff", german, 73},
      {"Schiffxfahrt", german, 87},   // a letter no part covers
      {"watermelon", english, 87},
  };
  for (const Case& c : cases) {
    WordRequest rq = verify({c.word}, c.token);
    EXPECT_EQ(rq.run(), 73) << c.word;
    EXPECT_EQ(rq.elements[0].lx_rc, c.rc) << c.word;
  }
}

TEST_F(VerifyTest, WordsOnlyInsideCompoundsAreNoWordsOfTheirOwn) {
  // "Arbeits" is a linking form: a first or middle part, never a word or a
  // last part. "Laufen" is given the same flag but "laufen" is a word of the
  // list, so the flag does not take the word away.
  constexpr uint16_t kLinking = dictc::kCompoundOnly | dictc::kCompoundBegin | dictc::kCompoundMiddle;
  dictc::CompileOptions de;
  de.language = 4841;
  de.compoundFlags = {{"Arbeits", kLinking}, {"Laufen", kLinking}};
  uint8_t german = activateLemmas("only.dic", bareLemmas({"Arbeit", "Arbeits", "Zimmer", "laufen", "Laufen"}), de);
  struct Case {
    std::string word;
    uint16_t rc;
  } cases[] = {
      {"Arbeits", 87},        // found as it stands, but only inside compounds
      {"arbeits", 87},
      {"Arbeitszimmer", 73},  // its place: a first part
      {"Arbeitsarbeitszimmer", 73},
      {"Zimmerarbeits", 87},  // never a last part
      {"Arbeit", 73},
      {"laufen", 73},
      {"Laufen", 73},
  };
  for (const Case& c : cases) {
    WordRequest rq = verify({c.word}, german);
    EXPECT_EQ(rq.run(), 73) << c.word;
    EXPECT_EQ(rq.elements[0].lx_rc, c.rc) << c.word;
  }
}

}  // namespace
}  // namespace qvx::lex::engine::test

namespace qvx::lex::engine::test {
namespace {

// The last pass under a dictionary's morphology type (its language), and
// the cache of found words.
class VerifyTypeTest : public EngineTest {
 protected:
  static constexpr uint8_t kRules = 0x20 | 4;  // searchable, the language's rules apply
  void SetUp() override {
    EngineTest::SetUp();
    ownOps(handle_).folders.languageData = dir_.c_str();
    std::ofstream(dir_ / "lang07.txt") << "accent e=<36>\n";
    std::ofstream(dir_ / "lang13.txt") << "clitic lo\n";
  }
  uint8_t dictionary(uint16_t language, uint8_t content = kRules) {
    dictc::CompileOptions o;
    o.blockSize = 64;
    o.language = language;
    o.content = content;
    o.stopWords = {"zut"};
    return activateLemmas("lang" + std::to_string(language) + ".dic",
                          bareLemmas({"house", "dar", "perch\xC3\xA9", "etc."}), o);
  }
  uint16_t verifyOne(const std::string& word, uint8_t token, char trail = 0) {
    WordRequest rq(1, handle_, {word}, {token});
    rq.cb.lx_spell_ver_f = 1;
    rq.elements[0].lx_trail = static_cast<uint8_t>(trail);
    EXPECT_EQ(rq.run(), 73) << word;
    return rq.elements[0].lx_rc;
  }
  bool cached(uint8_t token, const std::string& word) {
    std::vector<uint8_t> c;
    for (char ch : word) c.push_back(ch == '-' ? uint8_t{28} : codesOf(std::string(1, ch))[0]);
    return cachedWord(recordOf(*ctx_, token)->morphCache, c.data(), c.size());
  }
};

TEST_F(VerifyTypeTest, PiecesOfATypeTwentyFiveWordAreLookedUp) {
  // One word over two elements with a break between them: the type-25
  // dictionary last consulted holds both pieces, though not the whole.
  uint8_t typed = dictionary(17919);
  uint8_t plain = dictionary(6011);
  struct Case {
    uint8_t token;
    std::string second;
    uint16_t rc;
  } cases[] = {{typed, "dar", 73}, {typed, "hold", 87}, {plain, "dar", 87}};
  for (const Case& c : cases) {
    WordRequest rq(1, handle_, {"house", c.second}, {c.token});
    rq.cb.lx_spell_ver_f = 1;
    rq.elements[0].lx_input_f = 128 | 64;  // continues, with a break before the next
    EXPECT_EQ(rq.run(), 73);
    EXPECT_EQ(rq.elements[0].lx_rc, c.rc) << c.second;
  }
}

TEST_F(VerifyTypeTest, EachTypeFindsWhatItsRulesAllow) {
  struct Case {
    uint16_t language;  // its index is the morphology type
    const char* word;
    char trail;
    uint16_t rc;
  } cases[] = {
      {6011, "hOuse", 0, 87},    // type 1: an inner capital is a fault
      {17919, "hOuse", 0, 73},   // type 25 compares small forms
      {5942, "hOuse", 0, 73},    // type 15 folds case
      {7011, "hOuse", 0, 87},    // type 5 does neither
      {9771, "perche", '\'', 73},  // type 7: the apostrophe stands for the accent
      {9771, "perche", 0, 87},
      {6011, "perche", '\'', 87},  // only type 7 reads it so
      {16077, "dar-lo", 0, 73},  // type 13 cuts its clitic
      {6011, "dar-lo", 0, 87},
      {7011, "zut", 0, 73},      // a type other than 0 accepts its stop list
      {7011, "etc", '.', 73},    // an abbreviation before its full stop
      {7011, "etc", 0, 87},
  };
  std::map<uint16_t, uint8_t> tokens;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + " " + c.word);
    uint8_t& token = tokens[c.language];
    if (!token) token = dictionary(c.language);
    EXPECT_EQ(verifyOne(c.word, token, c.trail), c.rc);
  }
}

TEST_F(VerifyTypeTest, FoundWordsAreCachedOnlyWhenTheDictionaryAsks) {
  uint8_t plain = dictionary(6011);
  EXPECT_EQ(verifyOne("house", plain), 73);
  EXPECT_FALSE(cached(plain, "house"));

  uint8_t caching = dictionary(16077, kRules | 8);
  EXPECT_EQ(verifyOne("house", caching), 73);
  EXPECT_TRUE(cached(caching, "house"));
  EXPECT_EQ(verifyOne("dar", caching, '\''), 73);  // before an apostrophe: not entered
  EXPECT_FALSE(cached(caching, "dar"));
  EXPECT_EQ(verifyOne("dar-lo", caching), 73);     // entered as it stands, not as searched
  EXPECT_TRUE(cached(caching, "dar-lo"));
  EXPECT_FALSE(cached(caching, "dar"));
  // An entered word is accepted without a search.
  std::vector<uint8_t> c = codesOf("zyzzy");
  saveWord(morphCacheOf(*recordOf(*ctx_, caching)), c.data(), c.size());
  EXPECT_EQ(verifyOne("zyzzy", caching), 73);
}

}  // namespace
}  // namespace qvx::lex::engine::test
