// The spelling aid on compiled fixtures: candidates and their order, the
// output area's bounds, single-dictionary mode, the form record, user
// dictionaries through the access module and the re-check.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "context/accessmodule.h"
#include "context/context.h"
#include "engine/aid/aid.h"
#include "engine/aid/candidates.h"
#include "engine/lexdata/langdata.h"
#include "enginefixture.h"

namespace qvx::lex::engine::test {
namespace {

constexpr uint8_t kGuard = 0xEE;

// What the output area holds: the word itself, then groups.
struct Group {
  uint8_t token = 0;
  uint8_t clitic = 0;
  std::vector<std::string> words;
};
struct AidOutput {
  uint16_t rc = 0;
  uint16_t status = 0;
  std::string word;
  std::vector<Group> groups;
  std::vector<uint8_t> area;  // the whole area and the guard after it
  uint16_t used = 0;
  AidRequest request;
  std::vector<uint16_t> measures;
};

std::vector<dictc::LemmaEntry> lemmasOf(const std::vector<std::string>& words) { return bareLemmas(words); }

class AidTest : public EngineTest {
 protected:
  uint8_t dictionary(const std::string& name, const std::vector<std::string>& words,
                     dictc::CompileOptions o = {}, const std::function<void(std::vector<uint8_t>&)>& patch = {}) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(dictc::compileDictionary(lemmasOf(words), o, image, error)) << error;
    if (patch) patch(image);
    return activate(name, image);
  }

  AidOutput aid(const std::string& word, std::vector<uint8_t> tokens, uint16_t size = 400,
                AidRequest request = {}) {
    AidOutput out;
    out.area.assign(size + 16u, kGuard);
    std::string text = word;
    LX_ELEMENT element{};
    element.lx_data_p = reinterpret_cast<LX_UCHAR*>(text.data());
    element.lx_data_len = static_cast<LX_USHORT>(text.size());
    uint16_t measures[20] = {};
    request.measures = measures;
    out.rc = NlpRunAid(*ctx_, element, tokens.data(), static_cast<uint8_t>(tokens.size()), out.area.data(), size,
                       request, out.status);
    out.request = request;
    out.measures.assign(measures, measures + request.measureCount);
    out.used = engineOf(*ctx_).bytesWritten;
    parse(out);
    return out;
  }

  static void parse(AidOutput& out) {
    const std::vector<uint8_t>& a = out.area;
    size_t at = 0;
    auto wordAt = [&](size_t& p) {
      std::string w(a.begin() + static_cast<long>(p) + 1, a.begin() + static_cast<long>(p) + 1 + a[p]);
      p += 1 + a[p];
      return w;
    };
    if (out.used == 0) return;
    out.word = wordAt(at);
    while (at + 5 <= out.used) {
      Group g;
      g.token = a[at];
      g.clitic = a[at + 3];
      uint8_t count = a[at + 4];
      at += 5;
      for (uint8_t i = 0; i < count; ++i) g.words.push_back(wordAt(at));
      out.groups.push_back(g);
    }
  }
};

TEST(AidTables, ToleranceAndBudgetByLength) {
  const struct {
    size_t length;
    int tolerance, budget;
  } rows[] = {{0, 0, 2}, {1, 1, 2}, {3, 2, 2}, {4, 2, 3}, {9, 3, 4}, {15, 3, 5}, {18, 4, 5},
              {25, 4, 5}, {26, 5, 5}, {29, 5, 5}, {30, 5, 5}, {64, 5, 5}};
  for (const auto& r : rows) {
    EXPECT_EQ(aidTolerance(r.length), r.tolerance) << r.length;
    EXPECT_EQ(aidBudget(r.length), r.budget) << r.length;
  }
}

TEST(AidDistances, AlignmentAndLetterSets) {
  auto c = [](const std::string& w) { return codesOf(w); };
  const struct {
    const char *a, *b;
    int osa, sets;
  } rows[] = {
      {"recieve", "receive", 1, 0},  // one transposition; the same letters
      {"RECIEVE", "receive", 1, 0},  // case folded
      {"abc", "ca", 3, 1},           // no transposition across an edit (alignment, not full Damerau)
      {"kitten", "sitting", 3, 3},
      {"listen", "silent", 4, 0},
      {"", "abc", 3, 3},
  };
  for (const auto& r : rows) {
    std::vector<uint8_t> a = c(r.a), b = c(r.b);
    EXPECT_EQ(aidDistance(a.data(), a.size(), b.data(), b.size()), r.osa) << r.a << " " << r.b;
    EXPECT_EQ(letterSetDistance(a.data(), a.size(), b.data(), b.size()), r.sets) << r.a << " " << r.b;
  }
  std::vector<uint8_t> longWord(70, 1), shortWord(3, 1);
  EXPECT_EQ(aidDistance(longWord.data(), 70, shortWord.data(), 3), -1) << "over 69 letters is not measured";
}

TEST(AidLists, WorstSlotAndTies) {
  auto cand = [](const char* text, int16_t distance, int32_t score) {
    Candidate c;
    c.distance = distance;
    c.score = score;
    c.length = static_cast<uint32_t>(std::strlen(text));
    std::memcpy(c.text, text, c.length + 1);
    return c;
  };
  CandidateList l;
  insertCandidate(l, 1, cand("bb", 1, 5));
  insertCandidate(l, 1, cand("aa", 1, 5));
  EXPECT_STREQ(reinterpret_cast<char*>(l.slots[0].text), "aa") << "equal distance and score: the text sorting first";
  insertCandidate(l, 1, cand("cc", 1, 5));
  EXPECT_STREQ(reinterpret_cast<char*>(l.slots[0].text), "aa");
  insertCandidate(l, 1, cand("zz", 0, 1));
  EXPECT_STREQ(reinterpret_cast<char*>(l.slots[0].text), "zz") << "smaller distance wins over score";
  CandidateList m;
  insertCandidate(m, 3, cand("same", 2, 4));
  insertCandidate(m, 3, cand("same", 1, 9));
  EXPECT_EQ(m.count, 1) << "a text already listed takes one slot, the better of the two";
  insertCandidate(m, 3, cand("x", 2, 9));
  insertCandidate(m, 3, cand("y", 2, 3));
  sortCandidates(m);
  EXPECT_STREQ(reinterpret_cast<char*>(m.slots[0].text), "same");
  EXPECT_STREQ(reinterpret_cast<char*>(m.slots[1].text), "x");
  EXPECT_STREQ(reinterpret_cast<char*>(m.slots[2].text), "y");
}

const std::vector<std::string> kWords = {"receive", "relieve", "deceive", "recipe", "believe", "retrieve",
                                         "reserve", "revive", "perceive", "sieve", "zebra", "a", "i"};

TEST_F(AidTest, ProposesRankedCandidatesAsOneGroup) {
  uint8_t token = dictionary("aid.dic", kWords);
  AidOutput out = aid("RECIEVE", {token});
  ASSERT_EQ(out.rc, 73);
  EXPECT_EQ(out.word, "RECIEVE");
  ASSERT_EQ(out.groups.size(), 1u);
  EXPECT_EQ(out.groups[0].token, token);
  ASSERT_FALSE(out.groups[0].words.empty());
  EXPECT_EQ(out.groups[0].words[0], "RECEIVE") << "one transposition away, cased like the word";
  EXPECT_LE(out.groups[0].words.size(), kAidSlots);
  for (const std::string& w : out.groups[0].words) EXPECT_NE(w, "ZEBRA");
  EXPECT_EQ(std::vector<uint8_t>(out.area.begin() + out.used, out.area.begin() + out.used + 4),
            std::vector<uint8_t>(4, 0)) << "a zero word follows the output when it fits";
  EXPECT_FALSE(out.request.correct);

  AidOutput known = aid("receive", {token});
  EXPECT_TRUE(known.request.correct) << "the dictionary holds the word itself";
  for (const Group& g : known.groups)
    for (const std::string& w : g.words) EXPECT_NE(w, "receive") << "the word is not its own proposal";
}

TEST_F(AidTest, OutputAreaBoundsAndFailures) {
  uint8_t token = dictionary("aid.dic", kWords);
  AidOutput full = aid("recieve", {token});
  ASSERT_EQ(full.rc, 73);
  const uint16_t exact = full.used;
  const struct {
    const char* what;
    const char* word;
    uint16_t size;
    uint8_t mode;
    uint16_t rc;
    uint16_t used;
  } rows[] = {
      {"one-letter word: 62, nothing written", "x", 400, 0, 62, 0},
      {"area of 4 bytes: 93", "recieve", 4, 0, 93, 4},
      {"area holds the groups exactly", "recieve", exact, 0, 73, exact},
      {"one byte short: the group is taken back", "recieve", static_cast<uint16_t>(exact - 1), 0, 93, 8},
      {"both compound modes: 86", "recieve", 400, kAidCompoundAuto | kAidCompoundAt, 86, 0},
      {"nothing close: 62", "qqqqqqqq", 400, 0, 62, 9},
  };
  for (const auto& r : rows) {
    AidRequest request;
    request.mode = r.mode;
    AidOutput out = aid(r.word, {token}, r.size, request);
    EXPECT_EQ(out.rc, r.rc) << r.what;
    for (size_t i = r.size; i < out.area.size(); ++i)
      ASSERT_EQ(out.area[i], kGuard) << r.what << ": byte " << i << " past the area";
    if (r.rc != 93) {
      EXPECT_EQ(out.used, r.used) << r.what;
    }
    if (r.used == 0) {
      for (size_t i = 0; i < r.size; ++i) ASSERT_EQ(out.area[i], kGuard) << r.what << ": nothing written";
    }
  }
  AidOutput exactOut = aid("recieve", {token}, exact);
  EXPECT_EQ(exactOut.groups.size(), full.groups.size());
  EXPECT_EQ(std::vector<uint8_t>(exactOut.area.begin(), exactOut.area.begin() + exact),
            std::vector<uint8_t>(full.area.begin(), full.area.begin() + exact));
}

TEST_F(AidTest, LongWordsTakeToleranceFive) {
  // 30 letters; candidates 5 and 6 letters shorter with the same letters.
  const std::string word = "abcdefghijklmnopqrstuvwxyzabcd";
  uint8_t token = dictionary("long.dic", {word.substr(0, 25), word.substr(0, 24)});
  AidRequest request;
  request.single = true;
  request.distanceLimit = 4;
  AidOutput out = aid(word, {token}, 400, request);
  ASSERT_EQ(out.rc, 73);
  ASSERT_EQ(out.groups.size(), 1u);
  EXPECT_EQ(out.groups[0].words, std::vector<std::string>{word.substr(0, 25)});
}

TEST_F(AidTest, SingleDictionaryModeMeasuresLetterSets) {
  // By hand: "lasetd" has the word's letters (0); "last" + x + "d" drops the
  // e: x among a, d, l, s, t, or between d and l (f-k), differs by one (11
  // words), any other x by two (13 words).
  std::vector<std::string> words = {"lasetd"};
  for (char x = 'a'; x <= 'y'; ++x)
    if (x != 'e') words.push_back(std::string("last") + x + "d");
  uint8_t token = dictionary("single.dic", words);
  AidRequest request;
  request.single = true;
  request.distanceLimit = 2;
  AidOutput out = aid("lasted", {token}, 1000, request);
  ASSERT_EQ(out.rc, 73);
  ASSERT_EQ(out.groups.size(), 1u);
  EXPECT_EQ(out.groups[0].words.size(), kAidSingleSlots) << "25 qualify, 20 are kept";
  EXPECT_EQ(out.groups[0].words[0], "lasetd");
  std::vector<uint16_t> expected(kAidSingleSlots, 2);
  expected[0] = 0;
  std::fill(expected.begin() + 1, expected.begin() + 12, 1);
  EXPECT_EQ(out.measures, expected) << "the measures in the candidates' order";

  const struct {
    uint16_t limit;
    size_t count;
  } limits[] = {{0, 1}, {1, 12}};
  for (const auto& l : limits) {
    request.distanceLimit = l.limit;
    AidOutput limited = aid("lasted", {token}, 1000, request);
    ASSERT_EQ(limited.groups.size(), 1u) << l.limit;
    EXPECT_EQ(limited.groups[0].words.size(), l.count) << l.limit;
    EXPECT_EQ(limited.measures.size(), l.count) << l.limit;
  }
}

TEST_F(AidTest, FormRecordRanksAndDrops) {
  dictc::CompileOptions o;
  std::istringstream rules("ph -> f");
  std::string error;
  ASSERT_TRUE(dictc::compileFormRules(rules, o.formRecord, error)) << error;
  // By hand, against "telegraf": plain distances telegraph 2, telegram 1,
  // telexyzf 3; by the rule "telegraph" reads "telegraf" (0), while
  // "telexyzf" reads as it stands, 3 away: above 2.
  const struct {
    const char* what;
    std::vector<std::string> words;
    std::vector<std::string> plain, formed;
  } rows[] = {
      {"a closer form ranks higher", {"telegraph", "telegram"}, {"telegram", "telegraph"}, {"telegraph", "telegram"}},
      {"forms more than 2 apart drop", {"telegraph", "telexyzf"}, {"telegraph", "telexyzf"}, {"telegraph"}},
  };
  int n = 0;
  for (const auto& r : rows) {
    uint8_t plain = dictionary("plain" + std::to_string(n) + ".dic", r.words);
    uint8_t formed = dictionary("formed" + std::to_string(n++) + ".dic", r.words, o);
    AidOutput without = aid("telegraf", {plain});
    AidOutput with = aid("telegraf", {formed});
    ASSERT_EQ(without.groups.size(), 1u) << r.what;
    ASSERT_EQ(with.groups.size(), 1u) << r.what;
    EXPECT_EQ(without.groups[0].words, r.plain) << r.what;
    EXPECT_EQ(with.groups[0].words, r.formed) << r.what;
  }
}

TEST_F(AidTest, RecheckLowersTheCountAndTakesBackAnEmptyGroup) {
  // The stem "recieva" is an entry of the word section but no word (its
  // forms add "s" or "ed"): the re-check finds it not and takes it out.
  dictc::CompileOptions o;
  o.endings = {{0, "s"}, {0, "ed"}};
  o.stemClasses = {{0, 1}};
  o.stems = {{"recieva", 0}};
  auto mark = [](std::vector<uint8_t>& image) { image[67] |= 16; };
  uint8_t unmarked = dictionary("stems.dic", {"receive", "zebra"}, o);
  uint8_t marked = dictionary("marked.dic", {"receive", "zebra"}, o, mark);
  uint8_t onlyStem = dictionary("onlystem.dic", {"zebra"}, o, mark);
  AidOutput before = aid("recieve", {unmarked});
  ASSERT_EQ(before.groups.size(), 1u);
  EXPECT_EQ(before.groups[0].words, (std::vector<std::string>{"receive", "recieva"}));
  AidOutput after = aid("recieve", {marked, onlyStem});
  ASSERT_EQ(after.groups.size(), 1u) << "the group of only the stem is taken back";
  EXPECT_EQ(after.groups[0].token, marked);
  EXPECT_EQ(after.groups[0].words, std::vector<std::string>{"receive"});
  AidOutput none = aid("recieve", {onlyStem});
  EXPECT_EQ(none.rc, 62);
}

TEST_F(AidTest, CasedAlphabetWeighsTheFirstCapital) {
  // German (language kind 3) writes nouns with a capital. By hand against
  // "halz": "Hals" and "halt" score 5 each; a first letter whose case
  // disagrees with the word's costs 5, leaving 0, which is no proposal. A
  // word of capitals fits either, and the tie goes to the text sorting
  // first ("halt": small codes sort before capitals).
  dictc::CompileOptions german;
  german.language = 4841;
  uint8_t de = dictionary("de.dic", {"Hals", "halt"}, german);
  uint8_t us = dictionary("us.dic", {"Hals", "halt"});
  const struct {
    const char* word;
    uint8_t token;
    std::vector<std::string> expected;
  } rows[] = {
      {"Halz", de, {"Hals"}}, {"halz", de, {"halt"}}, {"HALZ", de, {"HALT", "HALS"}},
      {"Halz", us, {"Halt", "Hals"}},
  };
  for (const auto& r : rows) {
    AidOutput out = aid(r.word, {r.token});
    ASSERT_EQ(out.groups.size(), 1u) << r.word;
    EXPECT_EQ(out.groups[0].words, r.expected) << r.word << " " << int{r.token};
  }
}

// Two entries that differ only in a letter the output writes in the word's
// case ("Stand" and "stand" under a capitalised word, any letter under a
// word of capitals) are one candidate, kept once in the better slot; with
// a small first letter they are written apart and stay two.
TEST_F(AidTest, ACandidateInTwoCaseFormsIsProposedOnce) {
  uint8_t token = dictionary("case.dic", {"Stand", "stand", "Stadt", "statt"});
  const struct {
    const char* word;
    std::vector<std::string> expected;
  } rows[] = {
      {"Statd", {"Stadt", "Stand", "Statt"}},
      {"STATD", {"STADT", "STAND", "STATT"}},
      {"statd", {"Stadt", "Stand", "stand", "statt"}},
  };
  for (const auto& r : rows) {
    AidOutput out = aid(r.word, {token});
    ASSERT_EQ(out.groups.size(), 1u) << r.word;
    std::vector<std::string> got = out.groups[0].words, want = r.expected;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << r.word;
  }
}

// Every dictionary gets the word in its own spelling. Page 850: 0x82 é.
// A dictionary's own alphabet map that sorts é as e finds "cafe" for
// "café" (the word is correct there); the built-in alphabet of language
// kind 15 takes é as e too; another dictionary proposes "cafe".
TEST_F(AidTest, EachDictionarySpellsTheWordThroughItsAlphabet) {
  const std::vector<std::string> words = {"cafe", "zebra"};
  auto eAsE = [](std::vector<uint8_t>& image) {
    const uint8_t mark[] = {0xE6, 0xD9, 0xC4, 0xF1};  // the word section's "WRD1"
    auto at = std::search(image.begin(), image.end(), std::begin(mark), std::end(mark));
    ASSERT_NE(at, image.end());
    size_t section = static_cast<size_t>(at - image.begin());
    size_t map = section + (size_t{image[section + 86]} << 8 | image[section + 87]);
    image[map + 36] = 5;  // é sorts as e
  };
  dictc::CompileOptions greek;
  greek.language = 5942;  // language kind 15
  const struct {
    const char* name;
    dictc::CompileOptions options;
    std::function<void(std::vector<uint8_t>&)> patch;
    bool correct;
  } rows[] = {
      {"own.dic", {}, eAsE, true},
      {"builtin.dic", greek, {}, true},
      {"plain.dic", {}, {}, false},
  };
  for (const auto& r : rows) {
    uint8_t token = dictionary(r.name, words, r.options, r.patch);
    AidOutput out = aid("caf\x82", {token});
    EXPECT_EQ(out.request.correct, r.correct) << r.name;
    bool proposed = !out.groups.empty() && out.groups[0].words == std::vector<std::string>{"cafe"};
    EXPECT_EQ(proposed, !r.correct) << r.name;
  }
}

// A dictionary whose language elides prefixes before the apostrophe gets
// the word without its elided prefix; the group head gives the letters set
// aside. A dictionary of another language keeps the word whole.
TEST_F(AidTest, LeadingCliticIsSetAsideForItsLanguage) {
  ownOps(handle_).folders.languageData = dir_.c_str();
  std::ofstream(dir_ / "lang05.txt") << "prefix l d qu\n";
  dictc::CompileOptions french;
  french.language = 7011;  // language kind 5
  uint8_t fr = dictionary("fr.dic", {"avion", "arbre"}, french);
  uint8_t us = dictionary("us.dic", {"avion", "arbre"});
  AidOutput out = aid("l'avoin", {fr, us});
  ownOps(handle_).folders.languageData = nullptr;
  ASSERT_EQ(out.groups.size(), 1u) << "the whole word is too far from any English word";
  EXPECT_EQ(out.groups[0].token, fr);
  EXPECT_EQ(out.groups[0].clitic, 2);
  EXPECT_EQ(out.groups[0].words, std::vector<std::string>{"avion"});
  EXPECT_EQ(out.word, "l'avoin") << "the request word goes out as it came";
  // A prefix the language does not list, or too short a rest: nothing set aside.
  ownOps(handle_).folders.languageData = dir_.c_str();
  AidOutput other = aid("x'avoin", {fr});
  AidOutput shortRest = aid("l'ab", {fr});
  ownOps(handle_).folders.languageData = nullptr;
  for (const Group& g : other.groups) EXPECT_EQ(g.clitic, 0);
  for (const Group& g : shortRest.groups) EXPECT_EQ(g.clitic, 0);
}

TEST_F(AidTest, CompoundAidBuildsFromTheKnownParts) {
  // German parts; the ordinary aid proposes nothing for these compounds,
  // so the only group is the compound aid's (token byte 0).
  dictc::CompileOptions german;
  german.language = 4841;
  german.compoundFlags = {{"haus", dictc::kCompoundBegin}, {"tür", dictc::kCompoundEnd}};
  uint8_t de = dictionary("de.dic", {"fenster", "rahmen", "haus", "tür", "schlüssel"}, german);
  AidRequest automatic;
  automatic.mode = kAidCompoundAuto;
  const struct {
    const char* what;
    const char* word;
    uint16_t rc;
    std::vector<std::string> compound;  // the compound group's words
  } rows[] = {
      {"a stray letter between the parts is left out", "FENSTERXRAHMEN", 73, {"FENSTERRAHMEN"}},
      {"a stray last letter: the covered word", "fensterrahmenx", 73, {"fensterrahmen"}},
      {"three parts, a letter between the second and third", "haust\x81rqschl\x81ssel", 73,
       {"haust\x81rschl\x81ssel"}},
      {"a word that decomposes is correct", "fensterrahmen", 73, {}},
      {"too short for the compound aid (the ordinary aid has \"haus\")", "hausx", 73, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    AidOutput out = aid(r.word, {de}, 400, automatic);
    EXPECT_EQ(out.rc, r.rc);
    std::vector<std::string> compound;
    for (const Group& g : out.groups)
      if (g.token == 0) compound = g.words;
    EXPECT_EQ(compound, r.compound);
  }
  // Without the automatic mode there is no compound aid.
  EXPECT_EQ(aid("FENSTERXRAHMEN", {de}).rc, 62);
  // The compound group names the language in its head.
  AidOutput out = aid("FENSTERXRAHMEN", {de}, 400, automatic);
  ASSERT_FALSE(out.groups.empty());
  size_t head = out.area[0] + 1u;
  uint16_t language = 0;
  std::memcpy(&language, out.area.data() + head + 1, 2);
  EXPECT_EQ(language, 4841);
}

TEST_F(AidTest, CompoundAidTakesAWordOnlyInsideCompoundsAsAWholeTail) {
  // "rahmen" stands only inside compounds (type 4 where the dictionary is
  // marked for a re-check): the tail after the stray letters is a piece of
  // the compound, so it is covered by that one word.
  dictc::CompileOptions german;
  german.language = 4841;
  german.compoundFlags = {{"rahmen", dictc::kCompoundOnly}};
  auto mark = [](std::vector<uint8_t>& image) { image[66] = 1, image[67] = 16; };
  uint8_t de = dictionary("only.dic", {"fenster", "rahmen"}, german, mark);
  AidRequest automatic;
  automatic.mode = kAidCompoundAuto;
  AidOutput out = aid("FENSTERXYRAHMEN", {de}, 400, automatic);
  std::vector<std::string> compound;
  for (const Group& g : out.groups)
    if (g.token == 0) compound = g.words;
  EXPECT_EQ(compound, std::vector<std::string>{"FENSTERRAHMEN"});
}

TEST_F(AidTest, AWordOnlyInsideCompoundsIsNoCandidate) {
  // The linking form "arbeits" is as close to "arbeitz" as "arbeit" is, but
  // no word of its own; the dictionary that gives it is marked for the
  // re-check by the compiler.
  dictc::CompileOptions german;
  german.language = 4841;
  german.compoundFlags = {{"arbeits", dictc::kCompoundOnly | dictc::kCompoundBegin}};
  uint8_t de = dictionary("linking.dic", {"arbeit", "arbeits", "zimmer"}, german);
  AidOutput out = aid("arbeitz", {de});
  ASSERT_EQ(out.groups.size(), 1u);
  EXPECT_EQ(out.groups[0].words, std::vector<std::string>{"arbeit"});
}

TEST_F(AidTest, GroupsFollowTheRequestAndTheRequiredKind) {
  uint8_t first = dictionary("one.dic", {"receive"});
  uint8_t second = dictionary("two.dic", {"relieve", "receive"});
  AidOutput out = aid("recieve", {second, first});
  ASSERT_EQ(out.groups.size(), 2u);
  EXPECT_EQ(out.groups[0].token, second);
  EXPECT_EQ(out.groups[1].token, first);
  AidRequest other;
  other.mode = kAidLanguageKind;
  other.languageKind = 2;  // not the fixtures' language kind
  AidOutput skipped = aid("recieve", {second, first}, 400, other);
  EXPECT_EQ(skipped.rc, 62);
}

TEST_F(AidTest, CompoundAidAtAGivenBoundaryKeepsToTheWordsOwnLanguage) {
  // Mode 2 names the word's boundary: only the dictionaries of the first
  // listed one's language are searched, and there is no compound group.
  dictc::CompileOptions german;
  german.language = 4841;
  uint8_t de = dictionary("de3.dic", {"receive", "fenster", "rahmen"}, german);
  uint8_t en = dictionary("en3.dic", {"receive"});
  AidRequest at;
  at.mode = kAidCompoundAt;
  at.compPosition = 7;
  const struct {
    std::vector<uint8_t> tokens;
    uint8_t kept;
  } orders[] = {{{de, en}, de}, {{en, de}, en}};
  for (const auto& [tokens, kept] : orders) {
    AidOutput out = aid("recieve", tokens, 400, at);
    ASSERT_EQ(out.groups.size(), 1u);
    EXPECT_EQ(out.groups[0].token, kept);
  }
  EXPECT_EQ(aid("FENSTERXRAHMEN", {de}, 400, at).rc, 62);
}

TEST_F(AidTest, EveryBlockThatCanHoldACandidateIsWalked) {
  // Small blocks: the walk skips blocks by the letters their words share,
  // and must not skip one that holds the word a misspelling comes from.
  const std::vector<std::string> words = {
      "abandon", "abandoned", "abandonment", "badger", "badgering", "bakery", "cabbage", "counterrevolutionary",
      "garden", "gardener", "gardening", "gather", "gathering", "gazette", "jackal", "jacket", "jackknife",
      "keyboard", "knowledge", "kumquat", "sacked", "saddle", "salad", "satin", "sauce", "scale", "scent",
      "school", "science", "scope", "screen", "search", "season", "second", "secret", "section", "secure",
      "waxwork", "wizard", "yacht", "yoghurt", "zephyr", "zigzag"};
  dictc::CompileOptions o;
  o.blockSize = 64;
  uint8_t token = dictionary("blocks.dic", words, o);
  for (const std::string& w : words) {
    std::string typo = w;
    std::swap(typo[typo.size() - 2], typo[typo.size() - 3]);  // two letters the other way round
    if (typo == w) continue;
    AidOutput out = aid(typo, {token});
    ASSERT_EQ(out.groups.size(), 1u) << typo;
    EXPECT_EQ(out.groups[0].words[0], w) << typo;
  }
}

class AidUserDictTest : public AidTest {
 protected:
  void SetUp() override {
    module_.emplace(ops_);
    AidTest::SetUp();
  }
  void TearDown() override {
    AidTest::TearDown();
    module_.reset();
  }
  std::optional<AccessModuleScope> module_;
};

TEST_F(AidUserDictTest, AddendaCandidatesThroughTheAccessModule) {
  ASSERT_NE(ctx_->dam.module, nullptr) << "the access module is bound";
  dictc::CompileOptions o;
  o.kind = 8;
  o.level = 16;
  std::vector<uint8_t> file;
  std::string error;
  // A term of 200 letters does not fit a candidate's 70-byte text: skipped.
  const std::string longTerm(200, 'q');
  ASSERT_TRUE(dictc::compileUserDictionary(lemmasOf({"quarnish", "quirkle", "zebra", longTerm}), o, file, error))
      << error;
  uint8_t user = activate("mine.adb", file);
  uint8_t main = dictionary("main.dic", kWords);
  AidOutput out = aid("quarnich", {main, user});
  ASSERT_EQ(out.rc, 73);
  ASSERT_EQ(out.groups.size(), 1u);
  EXPECT_EQ(out.groups[0].token, user);
  EXPECT_EQ(out.groups[0].words, std::vector<std::string>{"quarnish"});
  EXPECT_EQ(out.request.resultByte, 1) << "the user dictionary is second in the request";
  AidRequest single;
  single.single = true;
  single.distanceLimit = 2;  // the letter sets of "quarnish" and "quarnich" are 2 apart
  AidOutput all = aid("quarnich", {user}, 400, single);
  ASSERT_EQ(all.groups.size(), 1u);
  EXPECT_EQ(all.groups[0].words, std::vector<std::string>{"quarnish"}) << "every term walked from the first";
  single.distanceLimit = 64;
  AidOutput longOne = aid(std::string(64, 'q'), {user}, 400, single);
  EXPECT_EQ(longOne.rc, 62) << "the long term is never a candidate";
}

}  // namespace
}  // namespace qvx::lex::engine::test
