// The steps around the matcher: elision split, stop list, the language
// rewrites of the second tries, the accent step and the verification steps.
#include <fstream>

#include "context/context.h"
#include "engine/lexdata/langdata.h"
#include "enginefixture.h"
#include "qvx/lexkern/status.h"
#include "qvx/qvxerror.h"

namespace qvx::lex::engine::test {
namespace {

class StepsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ownOps(handle_).folders.languageData = dir_.c_str();
  }
  void languageFile(int index, const std::string& text) {
    char name[16];
    std::snprintf(name, sizeof name, "lang%02d.txt", index);
    std::ofstream(dir_ / name) << text;
  }
  uint8_t dictionary(const std::string& name, uint16_t language, const std::vector<std::string>& words,
                     dictc::CompileOptions o = {}) {
    o.language = language;
    return activateLemmas(name, bareLemmas(words), o);
  }
  // Codes the texts (code page 850, one element each, the first continuing
  // into none) and makes `token` the dictionary in use.
  Engine& word(uint8_t token, std::vector<std::string> texts) {
    texts_ = std::move(texts);
    elements_.assign(texts_.size(), LX_ELEMENT{});
    for (size_t i = 0; i < texts_.size(); ++i) {
      elements_[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(texts_[i].data());
      elements_[i].lx_data_len = static_cast<LX_USHORT>(texts_[i].size());
    }
    uint16_t status = 0;
    uint8_t length = 0;
    EXPECT_EQ(NlpEngineRunWord(status, nullptr, nullptr, nullptr, &length, elements_.data(),
                               static_cast<uint16_t>(elements_.size()), 1, &token, *ctx_),
              73);
    Engine& e = engineOf(*ctx_);
    e.element = 1;
    e.foundFlag = 0;
    e.prefixLength = 0;
    useDictionary(e, token - 1);
    return e;
  }
  std::vector<std::string> texts_;
  std::vector<LX_ELEMENT> elements_;
};

// The data is the context's own folder's: a context on the real table at
// the same time reads the library's folder, which has no file for the
// language, and the first context's data stays as it was.
TEST_F(StepsTest, LanguageDataIsTheContextsFolders) {
  languageFile(5, "prefix l d\n");
  EXPECT_EQ(languageData(*ctx_, 5).prefixes.size(), 2u);
  LX_HNLPSERV other = lex::test::startContext();
  EXPECT_TRUE(languageData(*findContext(other), 5).prefixes.empty());
  EXPECT_EQ(languageData(*ctx_, 5).prefixes.size(), 2u);
  EXPECT_EQ(lex::test::endContext(other), 73);
}

TEST_F(StepsTest, ElisionSplit) {
  languageFile(5, "# test French\nprefix l d qu\nafter a e i o u h\nexception huile\n");
  uint8_t token = dictionary("fr.dic", 7011, {"avion", "eau", "huile"});
  struct Case {
    const char* text;
    bool found;
    uint8_t prefix;
  } cases[] = {
      {"l'avion", true, 2},  {"L'avion", true, 2},  {"d'eau", true, 2},  {"qu'avion", true, 3},
      {"l'huile", false, 0},  // the rest is on the exception list
      {"l'aVion", false, 0},  // inner capitals behind a small prefix
      {"x'avion", false, 0},  // not a prefix of the language
      {"l'bvion", false, 0},  // b may not follow an elided prefix
      {"l'avions", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Engine& e = word(token, {c.text});
    uint8_t length = e.length;
    EXPECT_EQ(NlpEngineElision(e), c.found);
    EXPECT_EQ(e.prefixLength, c.prefix);
    EXPECT_EQ(e.foundFlag, c.found ? 2 : 0);
    EXPECT_EQ(e.length, length);  // the word is put back
    EXPECT_EQ(e.coded[std::string(c.text).find('\'')], 27);
  }
}

TEST_F(StepsTest, StopListSearch) {
  dictc::CompileOptions o;
  o.stopWords = {"the", "of", "a", "and", "zz"};
  uint8_t token = dictionary("stop.dic", 6011, {"word"}, o);
  struct Case {
    const char* text;
    bool found;
  } cases[] = {{"the", true}, {"The", true}, {"of", true}, {"a", true}, {"and", true}, {"zz", true},
               {"then", false}, {"th", false}, {"o", false}, {"an", false}, {"b", false}, {"word", false}};
  for (const Case& c : cases) {
    Engine& e = word(token, {c.text});
    EXPECT_EQ(NlpEngineStopList(e), c.found) << c.text;
  }
}

TEST_F(StepsTest, SecondTriesRewriteTheWordByItsLanguage) {
  languageFile(4, "substitute y=i\n");
  languageFile(13, "clitic se lo\n");
  uint8_t dutch = dictionary("nl.dic", 14034, {"bicicle"});
  uint8_t swiss = dictionary("ch.dic", 4839, {"Äpfel", "Ärosol"});
  uint8_t portuguese = dictionary("pt.dic", 16077, {"dar"});
  struct Case {
    uint8_t token;
    const char* text;
    bool found;
    uint8_t flag;
  } cases[] = {
      {dutch, "bycycle", true, 3},    {dutch, "Bycycle", true, 3},  {dutch, "bocicle", false, 0},
      {swiss, "AEpfel", true, 4},     {swiss, "AErosol", false, 0},  // A, E before R, O stays
      {portuguese, "dar-se", true, 5}, {portuguese, "dar-xy", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Engine& e = word(c.token, {c.text});
    e.joinByte = 0;
    std::vector<uint8_t> before(e.coded, e.coded + e.length);
    EXPECT_EQ(NlpEngineSecondTries(e), c.found);
    EXPECT_EQ(e.foundFlag, c.flag);
    if (!c.found) {
      EXPECT_EQ(std::vector<uint8_t>(e.coded, e.coded + e.length), before);
    }
  }
}

TEST_F(StepsTest, CapitalDoubleSIsSharpS) {
  uint8_t token = dictionary("de.dic", 4841, {"straße", "masse"});
  Engine& e = word(token, {"STRASSE"});
  EXPECT_TRUE(NlpEngineSharpS(e));
  e = word(token, {"Strasse"});  // not a word of capitals
  EXPECT_FALSE(NlpEngineSharpS(e));
  e = word(token, {"MASSE"});  // found as it stands, not as "maße"
  NlpEngineMatch(0, e);
  EXPECT_TRUE(e.control & kCtlStop);
}

TEST_F(StepsTest, AccentStep) {
  languageFile(5, "accent e=<36>\n");
  uint8_t token = dictionary("fr.dic", 7011, {"cafe"});
  struct Case {
    const char* text;
    bool changed;
    uint8_t last;
  } cases[] = {{"cafe", true, 36}, {"CAFE", true, 164}, {"cefe", true, 36}, {"eefe", false, 5},
               {"caf", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Engine& e = word(token, {c.text});
    EXPECT_EQ(NlpEngineAccent(e), c.changed);
    size_t vowel = std::string(c.text).find_last_of("aeiouAEIOU");
    EXPECT_EQ(e.coded[vowel], c.last);
    EXPECT_EQ(bool(e.control & kCtlAccent), c.changed);
  }
}

TEST_F(StepsTest, VerificationLooksAtTheNextElement) {
  languageFile(1, "short de la\n");
  uint8_t token = dictionary("us.dic", 6011, {"abcd"});
  Engine& e = word(token, {"abc", "d"});
  EXPECT_TRUE(NlpEngineNextCharacter(e));
  EXPECT_EQ(e.length, 3);  // the letter is removed again
  e = word(token, {"abc", "x"});
  EXPECT_FALSE(NlpEngineNextCharacter(e));
  e = word(token, {"abc", "la"});
  EXPECT_TRUE(NlpEngineShortWord(e));
  e = word(token, {"abc", "les"});
  EXPECT_FALSE(NlpEngineShortWord(e));
  EXPECT_EQ(elements_[1].lx_rc, 0);
}

// A damaged language file is refused with message -7300 naming it and its
// line, once; its rules are not applied and a dictionary of its language
// is not activated. A language without a file is no fault.
TEST_F(StepsTest, ADamagedLanguageFileIsRefusedWithItsDictionaries) {
  LanguageData d;
  std::string error;
  std::ofstream(dir_ / "bad.txt") << "prefix l\nprefix <300>\n";
  EXPECT_FALSE(readLanguageData((dir_ / "bad.txt").string(), d, error));
  EXPECT_NE(error.find(":2:"), std::string::npos);
  EXPECT_FALSE(readLanguageData((dir_ / "none.txt").string(), d, error));
  EXPECT_EQ(error, (dir_ / "none.txt").string() + ": cannot be read");

  std::vector<std::pair<int, std::string>> seen;
  QvxSetErrorSink(
      [](void* into, uint32_t, int number, const char* component, const char* text) {
        static_cast<std::vector<std::pair<int, std::string>>*>(into)->emplace_back(
            number, std::string(component) + " " + text);
      },
      &seen);
  languageFile(5, "prefix l\nnonsense x\n");
  const std::string file = (dir_ / "lang05.txt").string();
  LX_ACTIVATE_REPLY reply{};
  LX_CB cb = lex::test::request(9, handle_);
  std::vector<uint8_t> image;
  dictc::CompileOptions o;
  o.language = 7011;
  std::string compileError;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas({"avion"}), o, image, compileError)) << compileError;
  write("fr.dic", image);
  std::string name = "fr.dic";
  cb.lx_dict_names_p = name.data();
  cb.lx_reply_p = &reply;
  cb.lx_reply_size = sizeof reply;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, kRcFileError);
  EXPECT_FALSE(languageData(*ctx_, 5).present);
  EXPECT_EQ(languageData(*ctx_, 5).fault, file + ":2: not understood");
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{-7300, "LXQ " + file + ":2: not understood"}}));
  QvxSetErrorSink(nullptr, nullptr);

  // German has no file here: its dictionary is activated.
  EXPECT_NE(dictionary("de.dic", 4841, {"schiff"}), 0);
}

// The break-position rules of the input step, by the leading language of
// the bound dictionaries.
TEST_F(StepsTest, BreakRulesRewriteJoinedWords) {
  uint8_t german = dictionary("de.dic", 4841, {"schiff"});
  uint8_t catalan = dictionary("ca.dic", 3820, {"col"});
  struct Case {
    uint8_t token;
    std::string first, second;
    std::vector<uint8_t> codes;
    bool changed;
  } cases[] = {
      // German: three f's before a vowel stand for two.
      {german, "schiff", "fahrt", {19, 3, 8, 9, 6, 6, 1, 8, 18, 20}, true},
      // ... and stay three before a consonant.
      {german, "schiff", "fracht", {19, 3, 8, 9, 6, 6, 6, 18, 1, 3, 8, 20}, false},
      // Catalan: a break between two l's is the middle dot.
      {catalan, "col", "lecta", {3, 15, 12, 62, 12, 5, 3, 20, 1}, true},
      {catalan, "con", "lecta", {3, 15, 14, 12, 5, 3, 20, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + c.second);
    Engine& e = engineOf(*ctx_);
    e.bound = 0;
    uint16_t status = 0;
    ASSERT_EQ(NlpEngineBindDicts(status, &c.token, 1, nullptr, e), 73);
    texts_ = {c.first, c.second};
    elements_.assign(2, LX_ELEMENT{});
    for (size_t i = 0; i < 2; ++i) {
      elements_[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(texts_[i].data());
      elements_[i].lx_data_len = static_cast<LX_USHORT>(texts_[i].size());
    }
    elements_[0].lx_input_f = 128 | 64;  // continues, with a break before the next
    uint8_t coded[kMaxCodes + 1], length = 0;
    ASSERT_EQ(NlpEngineRunWord(status, coded, nullptr, nullptr, &length, elements_.data(), 2, 1, &c.token, *ctx_),
              73);
    EXPECT_EQ(std::vector<uint8_t>(coded, coded + length), c.codes);
    EXPECT_EQ(e.wordChanged, c.changed);
  }
}

TEST_F(StepsTest, TheProjectsLanguageFilesRead) {
  for (const char* name : {"lang01.txt", "lang03.txt"}) {
    LanguageData d;
    std::string error;
    EXPECT_TRUE(readLanguageData(std::string(QVX_SOURCE_DIR) + "/lexkern/engine/lexdata/" + name, d, error))
        << error;
    EXPECT_FALSE(d.shortWords.empty()) << name;
  }
}

}  // namespace
}  // namespace qvx::lex::engine::test
