// The matcher on compiled word sections: every word found at its entry
// position, its neighbours not found, across blocks, letter groups and
// index points; the request's dictionary check.
#include <set>

#include "context/context.h"
#include "dict/dict.h"
#include "enginefixture.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::engine::test {
namespace {

// Words chosen so that 64-byte blocks break inside letter groups, entries
// take over 7 letters or more (the extended count), and some letters fall
// outside the 30-letter table.
const std::vector<std::string> kBlockWords = {
    "a", "ab", "abandon", "abandoned", "abandonment", "abandonments", "abase", "abbey",
    "b", "bad", "badge", "badger", "badgering", "bake", "baker", "bakery",
    "c", "cab", "cabbage", "cable", "cabled", "counterrevolutionaries", "counterrevolutionary",
    "d", "dog", "q", "qq", "quiz", "quizzed", "x", "xylophone", "zz", "zzz",
    "garden", "gardener", "gardening", "gate", "gather", "gathering", "gauge", "gazette",
    "jackal", "jacket", "jackknife", "jaguar", "jailbird", "jukebox", "jumbo", "jumping",
    "kayak", "keyboard", "kiwi", "knowledge", "kumquat", "vex", "vexing", "vivify",
    "wax", "waxwork", "whizz", "wizard", "yacht", "yoghurt", "zephyr", "zigzag",
    "sack", "sad", "saddle", "safe", "saga", "sage", "sail", "saint", "sake", "salad", "salt",
    "same", "sand", "sane", "sang", "sat", "satin", "sauce", "save", "saw", "scale", "scan",
    "scar", "scent", "school", "science", "scope", "score", "scrap", "screen", "sea", "seal",
    "seam", "search", "season", "seat", "second", "secret", "sect", "section", "secure",
};

class MatcherTest : public EngineTest {};

TEST_F(MatcherTest, EveryWordIsFoundAtItsPositionAndNoNeighbourIs) {
  dictc::CompileOptions o;
  o.blockSize = 64;
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas(kBlockWords), o, image, error)) << error;
  // The fixture spans many word blocks (block count at 82 of the section
  // that header field 74 names), else it would show nothing.
  size_t section = static_cast<size_t>(image[74] << 8 | image[75]) * 64;
  EXPECT_GE(image[section + 82] << 8 | image[section + 83], 4);
  // Letter groups share blocks (a first-letter record of value 0 opens its
  // group inside a block) and run over several (its next record names a
  // later block).
  auto at16 = [&](size_t at) { return image[at] << 8 | image[at + 1]; };
  size_t records = section + static_cast<size_t>(at16(section + 92));
  int insideBlock = 0, overSeveral = 0;
  for (int r = 0; r + 1 < at16(section + 94); ++r) {
    const size_t rec = records + 8 * static_cast<size_t>(r);
    insideBlock += at16(rec + 3) == 0;
    overSeveral += at16(rec + 8 + 1) > at16(rec + 1) + 1;
  }
  EXPECT_GE(insideBlock, 2);
  EXPECT_GE(overSeveral, 1);
  uint8_t token = activate("w.dic", image);
  // Positions by an order worked out here: the words sorted.
  std::vector<std::string> sorted = kBlockWords;
  std::sort(sorted.begin(), sorted.end());
  std::set<std::string> present(kBlockWords.begin(), kBlockWords.end());
  for (size_t i = 0; i < sorted.size(); ++i) {
    SCOPED_TRACE(sorted[i]);
    MatchResult r = find(token, sorted[i]);
    ASSERT_EQ(r.status, kStatusOk);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.matches[0].position, i);
    EXPECT_EQ(spelled(r.matches[0]), sorted[i]);
    for (std::string n : {sorted[i] + "a", sorted[i] + "z", sorted[i].substr(0, sorted[i].size() - 1),
                          std::string(1, 'y') + sorted[i]}) {
      if (n.empty() || present.count(n)) continue;
      SCOPED_TRACE(n);
      EXPECT_EQ(find(token, n).status, kStatusNotFound);
    }
  }
}

TEST_F(MatcherTest, BlockSizesAndKeySizesAgree) {
  // The same words found whatever the block and key sizes.
  for (uint32_t block : {32u, 64u, 100u, 512u}) {
    for (uint16_t key : {1, 2, 5}) {
      SCOPED_TRACE(std::to_string(block) + "/" + std::to_string(key));
      dictc::CompileOptions o;
      o.blockSize = block;
      o.keySize = key;
      std::string name = "k" + std::to_string(block) + "_" + std::to_string(key) + ".dic";
      uint8_t token = activateLemmas(name, bareLemmas(kBlockWords), o);
      for (const std::string& w : kBlockWords) EXPECT_EQ(find(token, w).status, kStatusOk) << w;
      EXPECT_EQ(find(token, "abandonmentz").status, kStatusNotFound);
      EXPECT_EQ(find(token, "counterrevolutionar").status, kStatusNotFound);
    }
  }
}

TEST_F(MatcherTest, FormsOfSeveralLemmasAreConsecutiveEntries) {
  std::vector<dictc::LemmaEntry> lemmas = {{"saw", "noun", {"saws"}}, {"see", "verb", {"saw", "seen"}}};
  uint8_t token = activateLemmas("s.dic", lemmas, {});
  // Entries: saw (lemma 0), saw (lemma 1), saws, see, seen.
  MatchResult one = find(token, "saw");
  ASSERT_EQ(one.count, 1);
  EXPECT_EQ(one.matches[0].position, 0u);
  MatchResult all = find(token, "saw", kSwCollect);
  ASSERT_EQ(all.count, 2);
  EXPECT_EQ(all.matches[0].position, 0u);
  EXPECT_EQ(all.matches[1].position, 1u);
  EXPECT_EQ(find(token, "seen").matches[0].position, 4u);
}

TEST_F(MatcherTest, CaseVariants) {
  std::vector<std::string> words = {"Paris", "nice", "NATO", "Nice"};
  uint8_t token = activateLemmas("c.dic", bareLemmas(words), {});
  struct Case {
    const char* input;
    uint16_t status;
    const char* found;
  } cases[] = {
      {"Paris", kStatusOk, "Paris"},
      {"PARIS", kStatusOk, "Paris"},   // an input in capitals may differ in every letter
      {"paris", kStatusNotFound, ""},  // a small input does not find a capitalised word
      {"Nice", kStatusOk, "Nice"},     // the exact form wins over "nice"
      {"nice", kStatusOk, "nice"},
      {"NICE", kStatusOk, "nice"},     // the first stored variant
      {"nato", kStatusNotFound, ""},
      {"Nato", kStatusNotFound, ""},   // only the first letter may differ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    MatchResult r = find(token, c.input);
    EXPECT_EQ(r.status, c.status);
    if (r.count) {
      EXPECT_EQ(spelled(r.matches[0]), c.found);
    }
  }
  EXPECT_EQ(find(token, "paris", kSwFoldCase).status, kStatusOk);
}

TEST_F(MatcherTest, ThreeCaseVariantsAreKeptAndAFourthIgnored) {
  std::vector<std::string> words = {"Abc", "aBc", "abC", "ABc"};
  uint8_t token = activateLemmas("v.dic", bareLemmas(words), {});
  Engine& e = engineOf(*ctx_);
  e.ctx = ctx_;
  std::vector<uint8_t> c = codesOf("ABC");
  std::copy(c.begin(), c.end(), e.coded);
  e.length = 3;
  e.caseFlags = kCaseCapitalFirst | kCaseCapitalLater | kCaseCapital;
  e.switches = 0;
  for (size_t i = 0; i < 3; ++i) e.small[i] = static_cast<uint8_t>(c[i] - 128);
  useDictionary(e, token - 1);
  NlpEngineMatch(0, e);
  ASSERT_TRUE(e.control & kCtlStop);
  // In code order: abC (1 2 131), aBc (1 130 3), Abc (129 2 3), ABc (129
  // 130 3). The first three are stored and the first becomes the match; the
  // fourth was never stored.
  EXPECT_EQ(spelled(e.match), "abC");
  ASSERT_EQ(e.alternativeCount, 2);
  EXPECT_EQ(spelled(e.alternatives[0]), "aBc");
  EXPECT_EQ(spelled(e.alternatives[1]), "Abc");
}

TEST_F(MatcherTest, PrefixSearchFindsTheLongestBeginning) {
  dictc::CompileOptions o;
  o.blockSize = 64;
  uint8_t token = activateLemmas("pre.dic", bareLemmas({"ha", "haus", "hausboot", "tuer", "zaun"}), o);
  struct Case {
    const char* input;
    const char* found;  // "" for none
  } cases[] = {
      {"haustuer", "haus"},  {"hausbootfahrt", "hausboot"}, {"haus", "haus"},
      {"hax", "ha"},          {"hbus", ""},
      {"hausbbbbbbbbb", ""},  // its beginnings of 6-13 letters: "haus" is further than seven tries
      {"hausbbbb", "haus"},   // 8, 7, 6, 5, then 4 letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    MatchResult r = find(token, c.input, kSwPrefix);
    EXPECT_EQ(r.count ? spelled(r.matches[0]) : "", c.found);
  }
  // 8 letters down to 2: seven tries.
  MatchResult all = find(token, "hausboot", kSwPrefix | kSwCollect);
  ASSERT_EQ(all.count, 3);
  EXPECT_EQ(spelled(all.matches[0]), "hausboot");
  EXPECT_EQ(spelled(all.matches[2]), "ha");
}

TEST_F(MatcherTest, PrepareChecksTheListedTokens) {
  uint8_t token = activateLemmas("p.dic", bareLemmas({"word"}), {});
  struct Case {
    std::vector<uint8_t> tokens;
    uint8_t kind;
    uint16_t rc;
  } cases[] = {
      {{token}, 1, 73},
      {{}, 1, 12},           // no dictionary
      {{}, 8, 73},           // verification at a sentence start needs none
      {{0}, 1, 11},          // not 1-20
      {{21}, 1, 11},
      {{7}, 1, 11},          // names no active dictionary
      {{token, 9}, 1, 11},
  };
  for (const Case& c : cases) {
    Engine& e = NlpEngineSetup(c.kind, nullptr, 0, nullptr, 0, 0, nullptr, *ctx_);
    e.bound = 0;
    e.verifyByte = 0;
    uint16_t status = 0;
    EXPECT_EQ(NlpEngineBindDicts(status, c.tokens.data(), static_cast<uint8_t>(c.tokens.size()), nullptr, e),
              c.rc);
  }
  EXPECT_EQ(matchWord(*ctx_, 5, codesOf("word").data(), 4).status, kStatusBadToken);
}

TEST_F(MatcherTest, ADictionaryWhoseSection6IsNoWordSectionIsRefused) {
  dictc::CompileOptions o;
  o.rawSections[6] = std::vector<uint8_t>(40, 0xA6);  // section 6 taken by other bytes
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas({"word"}), o, bytes, error)) << error;
  LoadedDict dict;
  LoadAnswer answer;
  EXPECT_EQ(NlpLoadDict(write("n.dic", bytes).c_str(), false, dict, answer, nullptr), kRcUnknownForm);
  EXPECT_EQ(dict.image, nullptr);
}

}  // namespace
}  // namespace qvx::lex::engine::test
