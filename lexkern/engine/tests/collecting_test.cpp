// One walk for a word and its small-form matches: matchWordCollecting
// answers as matchWord followed, for a word found as it stands, by
// matchWord with kSwCollect; sound or damaged, faults included.
#include <random>

#include "context/context.h"
#include "dict/dict.h"
#include "enginefixture.h"

namespace qvx::lex::engine::test {
namespace {

std::string matchesOf(const MatchResult& r) {
  std::string s = std::to_string(r.status) + "/" + std::to_string(r.count);
  for (int i = 0; i < r.count; ++i) {
    s += " " + std::to_string(r.matches[i].position) + ":" + std::to_string(r.matches[i].value) + ":";
    s.append(reinterpret_cast<const char*>(r.matches[i].word), r.matches[i].length);
  }
  return s;
}

// Spellings that differ in case only, some found exactly and some as a
// case variant, with words after them in the same and the next block.
const std::vector<std::string> kCaseWords = {"a",     "A",     "able",  "Able",  "ABLE",  "about", "abroad", "b",
                                         "back",  "Back",  "bad",   "badge", "Bake",  "bake",  "BAKE",   "ball",
                                         "band",  "bank",  "Bank",  "bar",   "base",  "basic", "bat",    "bath",
                                         "us",    "Us",    "US",    "use",   "used",  "user",  "Usher",  "usual"};

class CollectingTest : public EngineTest {
 protected:
  struct Answer {
    std::string found, collected;
    uint32_t fault;
  };
  // The two searches one after another, as the morphology asked before.
  Answer twoSearches(uint8_t token, const std::string& word) {
    ctx_->faultNumber = 0;
    Answer a;
    MatchResult m = find(token, word, kSwRewrite);
    a.found = matchesOf(m) + " flag " + std::to_string(m.foundFlag);
    MatchResult all;
    if (m.status == kStatusOk && m.foundFlag == 1) all = find(token, word, kSwCollect);
    a.collected = matchesOf(all);
    a.fault = ctx_->faultNumber;
    return a;
  }
  Answer oneWalk(uint8_t token, const std::string& word) {
    ctx_->faultNumber = 0;
    std::vector<uint8_t> c = codesOf(word);
    MatchResult all;
    MatchResult m = matchWordCollecting(*ctx_, token, c.data(), c.size(), kSwRewrite, all);
    return {matchesOf(m) + " flag " + std::to_string(m.foundFlag), matchesOf(all), ctx_->faultNumber};
  }
  // Each word as written, in capitals, in small letters and lengthened.
  int expectSameAnswers(uint8_t token) {
    int failedCollections = 0;
    for (const std::string& w : kCaseWords) {
      std::string upper = w, lower = w;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const std::string& q : {w, upper, lower, w + "s"}) {
        Answer two = twoSearches(token, q), one = oneWalk(token, q);
        EXPECT_EQ(one.found, two.found) << q;
        EXPECT_EQ(one.collected, two.collected) << q;
        EXPECT_EQ(one.fault, two.fault) << q;
        failedCollections += two.found.rfind("0/", 0) == 0 && two.fault != 0;
      }
    }
    return failedCollections;
  }
};

TEST_F(CollectingTest, SoundDictionaryAnswersAsTwoSearches) {
  dictc::CompileOptions o;
  o.blockSize = 64;
  uint8_t token = activateLemmas("sound.dic", bareLemmas(kCaseWords), o);
  EXPECT_EQ(expectSameAnswers(token), 0);
  // The collection of a word found as it stands: the spellings that differ
  // from it in the first letter's case, in dictionary order.
  std::vector<uint8_t> c = codesOf("bake");
  MatchResult all;
  MatchResult m = matchWordCollecting(*ctx_, token, c.data(), c.size(), kSwRewrite, all);
  ASSERT_EQ(m.count, 1);
  EXPECT_EQ(spelled(m.matches[0]), "bake");
  ASSERT_EQ(all.count, 2);
  EXPECT_EQ(spelled(all.matches[0]), "bake");
  EXPECT_EQ(spelled(all.matches[1]), "Bake");
  // A word not found collects nothing.
  c = codesOf("bakes");
  m = matchWordCollecting(*ctx_, token, c.data(), c.size(), kSwRewrite, all);
  EXPECT_EQ(m.status, kStatusNotFound);
  EXPECT_EQ(all.status, kStatusNotFound);
}

// Bytes of the word blocks overwritten at random: where the walk that goes
// on past the find meets the damage, the find stands and the collection
// fails with the fault a search of its own would record.
TEST_F(CollectingTest, DamagedDictionaryAnswersAsTwoSearches) {
  dictc::CompileOptions o;
  o.blockSize = 64;
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas(kCaseWords), o, image, error)) << error;
  size_t section = static_cast<size_t>(image[74] << 8 | image[75]) * 64;
  size_t blocks = static_cast<size_t>(image[section + 80] << 8 | image[section + 81]) * 64;
  std::mt19937 random(5);
  int failedCollections = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    std::vector<uint8_t> bytes = image;
    for (int k = 0; k < 2; ++k) bytes[blocks + random() % (bytes.size() - blocks)] = static_cast<uint8_t>(random());
    uint8_t token = activate("d" + std::to_string(round) + ".dic", bytes);
    failedCollections += expectSameAnswers(token);
    deactivateDictSlot(*ctx_, token - 1);
  }
  EXPECT_GT(failedCollections, 0);  // the damage met a collection after a find
}

}  // namespace
}  // namespace qvx::lex::engine::test
