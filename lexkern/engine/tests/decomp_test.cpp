// Decomposition (function 8) on small compiled dictionaries: the records,
// the retry of a shared letter, refused boundaries, the exception words,
// a full output area and the word of each request.
#include <cstring>
#include <optional>

#include "engine/decomp/position.h"
#include "engine/decomp/search.h"
#include "engine/engineint.h"
#include "engine/section.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/wordsection.h"
#include "wordrequest.h"

namespace qvx::lex::engine::test {
namespace {

constexpr uint16_t kGerman = 4841, kDutch = 2168;

struct Record {
  uint16_t language = 0;
  std::vector<std::string> parts;
};
struct Answer {
  uint16_t rc = 0;
  uint16_t count = 0;
  std::vector<Record> records;
  uint32_t used = 0;
};

class DecompTest : public EngineTest {
 protected:
  uint8_t dictionary(const std::string& name, uint16_t language, const std::vector<std::string>& words,
                     std::map<std::string, uint16_t> flags = {}) {
    dictc::CompileOptions o;
    o.language = language;
    o.compoundFlags = std::move(flags);
    return activateLemmas(name, bareLemmas(words), o);
  }
  uint8_t german() {
    return dictionary("de.dic", kGerman,
                      {"haus", "tür", "tor", "schiff", "fahrt", "f", "blumen", "topfen", "blument", "opfen", "fuß",
                       "fuss", "ball"},
                      {{"haus", dictc::kCompoundBegin},
                       {"tür", dictc::kCompoundEnd},
                       {"fuß", dictc::kCompoundBegin},
                       {"ball", dictc::kCompoundEnd}});
  }

  // Word texts are in the request's code page 850.
  Answer decompose(const std::string& word, std::vector<uint8_t> tokens, size_t area = 200, bool further = true) {
    WordRequest rq(8, handle_, {word}, tokens);
    rq.withReply(area);
    rq.cb.lx_decompnd_further_f = further;
    Answer a;
    a.rc = rq.run();
    a.used = rq.cb.lx_reply_used;
    if (area < 2) return a;
    std::memcpy(&a.count, rq.reply.data(), 2);
    size_t at = 2;
    for (uint16_t r = 0; r < a.count && at + 3 <= a.used; ++r) {
      Record rec;
      std::memcpy(&rec.language, rq.reply.data() + at, 2);
      uint8_t parts = rq.reply[at + 2];
      at += 3;
      for (uint8_t p = 0; p < parts && at + 4 <= a.used; ++p) {
        uint8_t n = rq.reply[at + 3];
        rec.parts.emplace_back(reinterpret_cast<const char*>(rq.reply.data() + at + 4), n);
        at += 4u + n;
      }
      a.records.push_back(rec);
    }
    return a;
  }
};

struct TableCase {
  const char* what;
  std::string word;
  uint16_t rc;
  std::vector<std::vector<std::string>> records;
};

class DecompTableTest : public DecompTest {
 protected:
  void expectTable(uint8_t token, const std::vector<TableCase>& cases) {
    for (const TableCase& c : cases) {
      SCOPED_TRACE(c.what);
      Answer a = decompose(c.word, {token});
      EXPECT_EQ(a.rc, c.rc);
      ASSERT_EQ(a.count, c.records.size());
      for (size_t r = 0; r < c.records.size(); ++r) {
        EXPECT_EQ(a.records[r].language, kGerman);
        EXPECT_EQ(a.records[r].parts, c.records[r]);
      }
    }
  }
};

TEST_F(DecompTableTest, GermanTable) {
  uint8_t de = german();
  expectTable(de, {
      {"a 4-letter word is not split", "HAUS", 104, {}},
      {"two dictionary words", "HAUST\x9AR", 73, {{"HAUS", "T\x9AR"}}},
      {"small letters keep theirs", "haust\x81r", 73, {{"haus", "t\x81r"}}},
      // once: a one-letter word ("f") is no retried part
      {"a triple consonant written as two shares its letter", "SCHIFFAHRT", 73, {{"SCHIFF", "FAHRT"}}},
      {"a triple consonant before a vowel is refused", "SCHIFFFAHRT", 104, {}},
      {"a short part without compound flags is no part", "TORHAUS", 104, {}},
      {"nor a last part", "HAUSTOR", 104, {}},
      {"a word the dictionary holds is no compound", "SCHIFF", 104, {}},
      {"small letters and capitals inside are no compound", "HausT\x9Ar", 104, {}},
      {"every decomposition is written", "BLUMENTOPFEN", 73, {{"BLUMENT", "OPFEN"}, {"BLUMEN", "TOPFEN"}}},
      // capitals spell the sharp s "SS": the flagged "fuß", not the bare "fuss"
      {"a capital SS is the sharp s of a part", "FUSSBALL", 73, {{"FUSS", "BALL"}}},
      {"small letters write the sharp s themselves", "fussball", 104, {}},
  });
}

TEST_F(DecompTableTest, LinkingFormsAreFirstAndMiddlePartsOnly) {
  // A dictionary that gives linking forms ("arbeits": only inside
  // compounds) is marked for the re-check, so its parts are typed by their
  // entries; the sharp s still finds the flagged spelling of "FUSS".
  constexpr uint16_t kLinking = dictc::kCompoundOnly | dictc::kCompoundBegin | dictc::kCompoundMiddle;
  uint8_t de = dictionary("linking.dic", kGerman, {"arbeit", "arbeits", "zimmer", "fuß", "fuss", "ball"},
                          {{"arbeits", kLinking}, {"fuß", dictc::kCompoundBegin}, {"ball", dictc::kCompoundEnd}});
  ASSERT_TRUE(dictMarksRecheck(*recordOf(*ctx_, de)));
  expectTable(de, {
      {"a linking form begins a compound", "ARBEITSZIMMER", 73, {{"ARBEITS", "ZIMMER"}}},
      {"and stands inside one", "ZIMMERARBEITSZIMMER", 73, {{"ZIMMER", "ARBEITS", "ZIMMER"}}},
      {"but ends none", "ZIMMERARBEITS", 104, {}},
      {"and is no compound alone", "ARBEITS", 104, {}},
      {"either spelling types a part", "FUSSBALL", 73, {{"FUSS", "BALL"}}},
  });
}

TEST_F(DecompTest, OutputArea) {
  uint8_t de = german();
  EXPECT_EQ(decompose("HAUST\x9AR", {de}, 1).rc, 93);
  // Two records of 23 bytes each after the count: the second does not fit,
  // and the count names the one that is complete.
  Answer full = decompose("BLUMENTOPFEN", {de}, 2 + 23 + 10);
  EXPECT_EQ(full.rc, 93);
  EXPECT_EQ(full.count, 1);
  ASSERT_FALSE(full.records.empty());
  EXPECT_EQ(full.records[0].parts, (std::vector<std::string>{"BLUMENT", "OPFEN"}));
  Answer exact = decompose("BLUMENTOPFEN", {de}, 2 + 23 + 23);
  EXPECT_EQ(exact.rc, 73);
  EXPECT_EQ(exact.count, 2);
  EXPECT_EQ(exact.used, 48u);
}

TEST_F(DecompTest, WithoutFurtherDecompositionEachBoundaryIsWrittenOnce) {
  uint8_t de = dictionary("wein.dic", kGerman, {"rotwein", "glas", "rot", "weinglas", "wein"},
                          {{"rot", dictc::kCompoundBegin},
                           {"wein", dictc::kCompoundMiddle},
                           {"glas", dictc::kCompoundEnd}});
  using Parts = std::vector<std::string>;
  Answer every = decompose("ROTWEINGLAS", {de});
  ASSERT_EQ(every.count, 3);
  EXPECT_EQ(every.records[2].parts, (Parts{"ROT", "WEIN", "GLAS"}));
  // The third adds no part end to the first two.
  Answer once = decompose("ROTWEINGLAS", {de}, 200, false);
  EXPECT_EQ(once.rc, 73);
  ASSERT_EQ(once.count, 2);
  EXPECT_EQ(once.records[0].parts, (Parts{"ROTWEIN", "GLAS"}));
  EXPECT_EQ(once.records[1].parts, (Parts{"ROT", "WEINGLAS"}));
}

// A later record's new end counts only when no one-syllable look-alike
// stands beside it: a short word floating over the ends written ("erz") or
// one that only stands by sharing a letter with the part before ("fee").
// A second real reading ("Stau|becken" beside "Staub|ecken") is written.
TEST_F(DecompTest, WithoutFurtherDecompositionALookAlikeAddsNoEnd) {
  const uint16_t part = dictc::kCompoundBegin | dictc::kCompoundMiddle;
  uint8_t de = dictionary("look.dic", kGerman,
                          {"kinder", "zimmer", "kind", "erz", "immer", "kaffee", "tasse", "kaff", "fee", "staub",
                           "ecken", "stau", "becken", "lehrer", "lehr"},
                          {{"kind", part}, {"erz", part}, {"kaff", part}, {"fee", part}, {"stau", part},
                           {"lehr", part}});
  using Parts = std::vector<std::string>;
  const struct {
    const char* word;
    std::vector<Parts> once, every;
  } rows[] = {
      {"KINDERZIMMER", {{"KINDER", "ZIMMER"}}, {{"KINDER", "ZIMMER"}, {"KIND", "ERZ", "IMMER"}}},
      {"LEHRERZIMMER", {{"LEHRER", "ZIMMER"}}, {{"LEHRER", "ZIMMER"}, {"LEHR", "ERZ", "IMMER"}}},
      {"KAFFEETASSE", {{"KAFFEE", "TASSE"}}, {{"KAFFEE", "TASSE"}, {"KAFF", "FEE", "TASSE"}}},
      {"STAUBECKEN", {{"STAUB", "ECKEN"}, {"STAU", "BECKEN"}}, {{"STAUB", "ECKEN"}, {"STAU", "BECKEN"}}},
  };
  for (const auto& r : rows) {
    for (bool further : {false, true}) {
      Answer a = decompose(r.word, {de}, 400, further);
      std::vector<Parts> got;
      for (const Record& rec : a.records) got.push_back(rec.parts);
      EXPECT_EQ(got, further ? r.every : r.once) << r.word << " further " << further;
    }
  }
}

TEST_F(DecompTest, WithoutFurtherDecompositionASixthEndsTheSearch) {
  // Ten a's from words of two to five: the ends 5, 8, 7, 4 and 6 come one
  // by one; the sixth new end (3) ends the search after five records.
  uint8_t de = dictionary("a.dic", kGerman, {"aa", "aaa", "aaaa", "aaaaa"},
                          {{"aa", dictc::kCompoundBegin}, {"aaa", dictc::kCompoundBegin},
                           {"aaaa", dictc::kCompoundBegin}});
  using Parts = std::vector<std::string>;
  Answer a = decompose(std::string(10, 'a'), {de}, 2000, false);
  EXPECT_EQ(a.rc, 73);
  ASSERT_EQ(a.count, 5);
  EXPECT_EQ(a.records[0].parts, (Parts{"aaaaa", "aaaaa"}));
  EXPECT_EQ(a.records[4].parts, (Parts{"aaaa", "aa", "aaaa"}));
  EXPECT_GT(decompose(std::string(10, 'a'), {de}, 2000, true).count, 5);
}

TEST_F(DecompTest, EachRequestDecomposesItsOwnWord) {
  // The mixed-case word is left alone by its own marks; the word after it
  // in capitals must not be judged by them, nor the other way round.
  uint8_t de = german();
  EXPECT_EQ(decompose("HausT\x9Ar", {de}).rc, 104);
  Answer caps = decompose("HAUST\x9AR", {de});
  EXPECT_EQ(caps.rc, 73);
  ASSERT_EQ(caps.count, 1);
  EXPECT_EQ(caps.records[0].parts, (std::vector<std::string>{"HAUS", "T\x9AR"}));
  EXPECT_EQ(decompose("HausT\x9Ar", {de}).rc, 104);
  Answer ship = decompose("schiffahrt", {de});
  ASSERT_EQ(ship.count, 1);
  EXPECT_EQ(ship.records[0].parts, (std::vector<std::string>{"schiff", "fahrt"}));
}

TEST_F(DecompTest, DutchBoundaries) {
  uint8_t nl = dictionary("nl.dic", kDutch, {"radio", "omroep", "toestel", "glas", "scherf", "deur"},
                          {{"glas", dictc::kCompoundBegin}});
  struct Case {
    const char* what;
    std::string word;
    std::vector<std::string> parts;  // empty: 104
  } cases[] = {
      {"a vowel pair across the boundary is refused", "radioomroep", {}},
      {"other letters meet", "radiotoestel", {"radio", "toestel"}},
      {"an exception word shares its s", "glascherf", {"glas", "scherf"}},
      {"an exception word before a second s is refused", "glasscherf", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer a = decompose(c.word, {nl});
    EXPECT_EQ(a.rc, c.parts.empty() ? 104 : 73);
    ASSERT_EQ(a.count, c.parts.empty() ? 0u : 1u);
    if (a.count) {
      EXPECT_EQ(a.records[0].language, kDutch);
      EXPECT_EQ(a.records[0].parts, c.parts);
    }
  }
}

TEST_F(DecompTest, ManyShortPartsEndTheSearch) {
  // Words of one to five a's split a long run of a's in more ways than any
  // caller could wait for; a last letter no word covers makes every way a
  // dead end. The search ends and answers.
  uint8_t de = dictionary("aaa.dic", kGerman, {"a", "aa", "aaa", "aaaa", "aaaaa"},
                          {{"aa", dictc::kCompoundBegin}, {"aaa", dictc::kCompoundBegin},
                           {"aaaa", dictc::kCompoundBegin}});
  EXPECT_EQ(decompose(std::string(60, 'a').append(1, 'b'), {de}).rc, 104);
  Answer split = decompose(std::string(40, 'a'), {de}, 2000, false);
  EXPECT_EQ(split.rc, 73);
  ASSERT_GE(split.count, 1);
  EXPECT_EQ(split.records[0].parts.size(), 8u);  // eight of five letters
}

TEST_F(DecompTest, ShortDictionaryWordsDoNotSplitALongCompound) {
  // Real word lists hold single letters and short flagged words; a long
  // compound must split into its words, not into letters between them.
  uint8_t de = dictionary("short.dic", kGerman,
                          {"donau", "dampf", "dampfs", "schiff", "fahrt", "haus", "tür", "c", "f", "s", "t", "hi",
                           "au", "ha"},
                          {{"haus", dictc::kCompoundBegin},
                           {"tür", dictc::kCompoundEnd},
                           {"hi", dictc::kCompoundBegin},
                           {"au", dictc::kCompoundBegin},
                           {"ha", dictc::kCompoundBegin}});
  struct Case {
    std::string word;
    std::vector<std::vector<std::string>> records;
  } cases[] = {
      {"DONAUDAMPFSCHIFFAHRT", {{"DONAU", "DAMPF", "SCHIFF", "FAHRT"}}},
      {"HAUST\x9AR", {{"HAUS", "T\x9AR"}}},
      {"SCHIFFAHRT", {{"SCHIFF", "FAHRT"}}},
      {"DAMPFSCHIFF", {{"DAMPF", "SCHIFF"}}},
      {"FAHRTSHAUS", {}},  // no one-letter "s" between two parts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Answer a = decompose(c.word, {de});
    EXPECT_EQ(a.rc, c.records.empty() ? 104 : 73);
    ASSERT_EQ(a.count, c.records.size());
    for (size_t r = 0; r < c.records.size(); ++r) EXPECT_EQ(a.records[r].parts, c.records[r]);
  }
}

TEST_F(DecompTest, SecondSpellingOfALanguageIsSplitWhenTheWordIsNot) {
  // Swiss German writes umlauts of capitals as a vowel and "E": the word
  // no part covers as it stands is split again as "HAUSTÜR". German proper
  // has no such second spelling.
  constexpr uint16_t kSwiss = 4839;
  std::map<std::string, uint16_t> flags = {{"haus", dictc::kCompoundBegin}, {"tür", dictc::kCompoundEnd}};
  uint8_t ch = dictionary("ch.dic", kSwiss, {"haus", "tür"}, flags);
  uint8_t de = dictionary("de2.dic", kGerman, {"haus", "tür"}, flags);
  Answer swiss = decompose("HAUSTUER", {ch});
  EXPECT_EQ(swiss.rc, 73);
  ASSERT_EQ(swiss.count, 1);
  EXPECT_EQ(swiss.records[0].language, kSwiss);
  EXPECT_EQ(swiss.records[0].parts, (std::vector<std::string>{"HAUS", "T\x9AR"}));
  EXPECT_EQ(decompose("HAUSTUER", {de}).rc, 104);
  // Both listed: the German split fails, the Swiss pass gives the parts.
  Answer both = decompose("HAUSTUER", {de, ch});
  ASSERT_EQ(both.count, 1);
  EXPECT_EQ(both.records[0].language, kSwiss);
}

TEST_F(DecompTest, ALastPartSpelledWithACapitalNeedsACapitalFirst) {
  // "Tür" is a noun: a compound ending in it is one, written with a capital.
  uint8_t de = dictionary("noun.dic", kGerman, {"haus", "Tür", "blau"},
                          {{"haus", dictc::kCompoundBegin},
                           {"tür", dictc::kCompoundEnd},
                           {"blau", dictc::kCompoundEnd}});
  struct Case {
    std::string word;
    uint16_t rc;
  } cases[] = {{"haust\x81r", 104}, {"Haust\x81r", 73}, {"HAUST\x9AR", 73}, {"hausblau", 73}};
  for (const Case& c : cases) EXPECT_EQ(decompose(c.word, {de}).rc, c.rc) << c.word;
}

TEST_F(DecompTest, LinkingLetterStandsAsAPart) {
  // The language that joins its compounds with an "s" takes it as a part
  // of its own though its dictionary holds no such word.
  constexpr uint16_t kLinkingLanguage = 9752;
  uint8_t sv = dictionary("link.dic", kLinkingLanguage, {"dag", "tidning", "arbete"},
                          {{"dag", dictc::kCompoundBegin}});
  Answer a = decompose("dagstidning", {sv});
  EXPECT_EQ(a.rc, 73);
  ASSERT_EQ(a.count, 1);
  EXPECT_EQ(a.records[0].parts, (std::vector<std::string>{"dag", "s", "tidning"}));
  EXPECT_EQ(decompose("dagttidning", {sv}).rc, 104);
}

TEST_F(DecompTest, NotAWordAndNoDictionary) {
  uint8_t de = german();
  EXPECT_EQ(decompose("HAUS T\x9AR", {de}).rc, 37);
  EXPECT_EQ(decompose("HAUST\x9AR", {}).rc, 12);
}

class DecompUserDictTest : public DecompTest {
 protected:
  void SetUp() override {
    module_.emplace(ops_);
    DecompTest::SetUp();
  }
  void TearDown() override {
    DecompTest::TearDown();
    module_.reset();
  }
  std::optional<AccessModuleScope> module_;
};

TEST_F(DecompUserDictTest, WordsOfAUserDictionaryArePartsToo) {
  ASSERT_NE(ctx_->dam.module, nullptr) << "the access module is bound";
  dictc::CompileOptions o;
  o.kind = 8;
  o.level = 16;
  o.language = kGerman;
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(dictc::compileUserDictionary(bareLemmas({"quarnel", "Zippfel", "ab"}), o, file, error)) << error;
  uint8_t user = activate("mine.adb", file);
  uint8_t de = german();
  using Parts = std::vector<std::string>;
  struct Case {
    std::string word;
    std::vector<uint8_t> tokens;
    std::vector<Parts> records;
  } cases[] = {
      {"HAUSQUARNEL", {de, user}, {{"HAUS", "QUARNEL"}}},        // a main and a user part
      {"Quarnelzippfel", {user}, {{"Quarnel", "zippfel"}}},     // the term written with a capital
      {"QUARNELAB", {user}, {}},                                 // a short part without flags ends nothing
      {"HAUSQUARNEL", {de}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Answer a = decompose(c.word, c.tokens);
    EXPECT_EQ(a.rc, c.records.empty() ? 104 : 73);
    ASSERT_EQ(a.count, c.records.size());
    for (size_t r = 0; r < c.records.size(); ++r) EXPECT_EQ(a.records[r].parts, c.records[r]);
  }
}

// Word-number positioning over many blocks: every word's entry position
// leads back to the word, through the key index and the index points.
class PositionTest : public DecompTest {
 protected:
  std::vector<std::string> words() {
    std::vector<std::string> w;
    for (char a = 'a'; a <= 'z'; ++a)
      for (char b : std::string("aeiou")) w.push_back(std::string(1, a) + b + "nt" + a);
    return w;
  }
  std::vector<uint8_t> image(const std::vector<std::string>& w) {
    dictc::CompileOptions o;
    o.blockSize = 64;
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(dictc::compileDictionary(bareLemmas(w), o, out, error)) << error;
    return out;
  }
  // The word at entry `number`, "" past the end, "fault" for damage.
  std::string positioned(uint8_t token, uint32_t number) {
    Engine e;
    e.ctx = ctx_;
    useDictionary(e, token - 1);
    Section s;
    Entry entry;
    try {
      if (!openSection(e, s) || !NlpPositionWord(e, s, number, entry)) return "";
    } catch (const StageExit&) {
      return "fault";
    }
    WordMatch m;
    m.length = entry.length;
    std::memcpy(m.word, entry.word, entry.length);
    return spelled(m);
  }
};

TEST_F(PositionTest, EveryPositionLeadsToItsWord) {
  std::vector<std::string> w = words();
  uint8_t token = activate("many.dic", image(w));
  for (const std::string& word : w) {
    MatchResult m = find(token, word);
    ASSERT_EQ(m.count, 1u) << word;
    EXPECT_EQ(positioned(token, m.matches[0].position), word);
  }
  EXPECT_EQ(positioned(token, static_cast<uint32_t>(w.size())), "");
  EXPECT_EQ(positioned(token, 0xFFFFFF), "");
}

TEST_F(PositionTest, DamagedKeyIndexIsAFault) {
  // The last block's first entry number raised by two: the two numbers
  // before it belong to the block before by the index, which ends first.
  std::vector<std::string> w = words();
  std::vector<uint8_t> img = image(w);
  using namespace dictfmt;
  size_t tables = size_t{get16(img.data() + kSect6Start)} * 64;
  uint32_t blocks = get16(img.data() + tables + wordfmt::kBlockCount);
  uint32_t keySize = get16(img.data() + tables + wordfmt::kKeySize);
  size_t keys = tables + get16(img.data() + tables + wordfmt::kKeyIndex);
  size_t last = keys + (blocks - 1) * (keySize + 4) + keySize;
  put32(img.data() + last, get32(img.data() + last) + 2);
  uint8_t token = activate("damaged.dic", img);
  EXPECT_EQ(positioned(token, get32(img.data() + last) - 1), "fault");
}

TEST_F(DecompTest, RecheckTakesThePartTypeFromTheEntry) {
  // A word only inside compounds: a full part by its flags, but a part only
  // (type 4) where the dictionary is marked for a re-check (file bytes 66
  // and 67) and the entry is read by its word number.
  dictc::CompileOptions o;
  o.language = kGerman;
  o.compoundFlags = {{"haus", dictc::kCompoundOnly}, {"tür", dictc::kCompoundEnd}};
  std::vector<uint8_t> img;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas({"haus", "tür"}), o, img, error)) << error;
  struct Case {
    uint8_t byte66, byte67;
    bool marked;
    uint8_t firstType;
  } cases[] = {{0, 0, false, 3}, {1, 16, true, 4}, {4, 16, false, 3}, {8, 16, false, 3}, {1, 8, false, 3}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    img[66] = c.byte66;
    img[67] = c.byte67;
    uint8_t token = activate("d" + std::to_string(n++) + ".dic", img);
    EXPECT_EQ(dictMarksRecheck(*recordOf(*ctx_, token)), c.marked);
    WordRequest rq(8, handle_, {"HAUST\x9AR"}, {token});
    rq.withReply(100);
    ASSERT_EQ(rq.run(), 73);
    EXPECT_EQ(rq.reply[2 + 3 + 1], c.firstType);
  }
}

}  // namespace
}  // namespace qvx::lex::engine::test
