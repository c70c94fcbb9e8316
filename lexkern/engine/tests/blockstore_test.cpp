// The store of decoded word blocks: whatever was searched before, and in
// whatever order, a search answers as the first search of a freshly loaded
// dictionary does, sound or damaged, with more blocks than the store keeps.
#include <random>

#include "context/context.h"
#include "dict/dict.h"
#include "engine/decodedblocks.h"
#include "engine/engineint.h"
#include "engine/section.h"
#include "enginefixture.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/wordsection.h"

namespace qvx::lex::engine::test {
namespace {

// Every word of two to four letters over six letters, and a few in
// capitals beside their small spelling (case variants in the blocks).
std::vector<std::string> manyWords() {
  const std::string letters = "aeinst";
  std::vector<std::string> words = {"Ann", "ANT", "Seat", "TEST", "Tess"};
  for (size_t length = 2; length <= 4; ++length) {
    size_t count = 1;
    for (size_t i = 0; i < length; ++i) count *= letters.size();
    for (size_t n = 0; n < count; ++n) {
      std::string w;
      for (size_t i = 0, v = n; i < length; ++i, v /= letters.size()) w += letters[v % letters.size()];
      words.push_back(w);
    }
  }
  return words;
}

std::string describe(const MatchResult& r, uint32_t fault) {
  std::string s = std::to_string(r.status) + "/" + std::to_string(r.count) + "/" + std::to_string(fault);
  for (int i = 0; i < r.count; ++i) {
    s += " " + std::to_string(r.matches[i].position) + ":" + std::to_string(r.matches[i].value) + ":";
    s.append(reinterpret_cast<const char*>(r.matches[i].word), r.matches[i].length);
  }
  return s;
}

// Two activations of one image: the first keeps what its searches decoded,
// the second forgets it before every search.
class BlockStoreTest : public EngineTest {
 protected:
  void load(const std::string& name, const std::vector<uint8_t>& image) {
    warm_ = activate(name + "1.dic", image);
    cold_ = activate(name + "2.dic", image);
  }
  std::string answer(uint8_t token, const std::string& word, uint16_t switches) {
    if (token == cold_) freeDecodedBlocks(*loadedDict(*static_cast<DictRecord*>(ctx_->dicts[token - 1].dictionary)));
    ctx_->faultNumber = 0;
    MatchResult r = find(token, word, switches);
    return describe(r, ctx_->faultNumber);
  }
  // Each query, in the order given, with and without collecting matches.
  void expectSameAnswers(const std::vector<std::string>& queries) {
    for (const std::string& q : queries)
      for (uint16_t switches : {uint16_t{0}, uint16_t{kSwCollect}})
        ASSERT_EQ(answer(warm_, q, switches), answer(cold_, q, switches)) << q << " " << switches;
  }
  uint8_t warm_ = 0, cold_ = 0;
};

TEST_F(BlockStoreTest, SearchesInAnyOrderAnswerAsAFreshDictionary) {
  std::vector<std::string> words = manyWords();
  dictc::CompileOptions o;
  o.blockSize = 32;
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas(words), o, image, error)) << error;
  size_t section = static_cast<size_t>(image[74] << 8 | image[75]) * 32;
  ASSERT_GT(static_cast<size_t>(image[section + 82] << 8 | image[section + 83]), 2 * kDecodedBlocks);
  load("many", image);
  // Sorted (as the book builder asks), shuffled, in capitals, and words the
  // dictionary lacks, each twice.
  std::vector<std::string> queries = words;
  std::sort(queries.begin(), queries.end());
  std::vector<std::string> shuffled = words;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  for (const std::string& w : shuffled) {
    queries.push_back(w);
    std::string upper = w;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    queries.push_back(upper);
    queries.push_back(w + "z");
    queries.push_back(w);
  }
  expectSameAnswers(queries);
  // The warm dictionary found them from its store: the words' positions
  // still rise with the sort order.
  std::vector<std::string> sorted = words;
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    std::string x = a, y = b;
    for (char& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return x != y ? x < y : a < b;
  });
  MatchResult first = find(warm_, sorted.front()), last = find(warm_, sorted.back());
  ASSERT_EQ(first.count, 1);
  ASSERT_EQ(last.count, 1);
  EXPECT_LT(first.matches[0].position, last.matches[0].position);
}

// Bytes of the word blocks overwritten at random: entries that take over
// letters of no word, index points that do not lead to an entry's start,
// letters past the block. Searched after one another, each answer and
// fault is still the fresh dictionary's.
TEST_F(BlockStoreTest, DamagedBlocksAnswerAsAFreshDictionary) {
  const std::vector<std::string> words = {"a",      "able",  "about", "above", "abroad", "absence", "absent",
                                          "absolute", "b",   "back",  "bad",   "badge",  "bake",    "ball",
                                          "band",   "bank",  "bar",   "base",  "basic",  "bat",     "bath"};
  dictc::CompileOptions o;
  o.blockSize = 64;
  o.keySize = 1;  // searches that walk on into the next block, from its start
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas(words), o, image, error)) << error;
  size_t section = static_cast<size_t>(image[74] << 8 | image[75]) * 64;
  size_t blocks = static_cast<size_t>(image[section + 80] << 8 | image[section + 81]) * 64;
  std::vector<std::string> queries = words;
  for (const std::string& w : words) queries.push_back(w + "s");
  std::mt19937 random(11);
  int faults = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::vector<uint8_t> bytes = image;
    for (int k = 0; k < 3; ++k) {
      // Half the time in a block's index points.
      size_t at = blocks + random() % (bytes.size() - blocks);
      if (random() % 2) at = at / 64 * 64 + 64 - 1 - random() % 9;
      bytes[at] = static_cast<uint8_t>(random());
    }
    load("d" + std::to_string(round) + "_", bytes);
    // Sorted first (as the book builder asks: each search goes on from
    // where the one before stopped), then shuffled.
    std::vector<std::string> order = queries;
    std::sort(order.begin(), order.end());
    std::vector<std::string> shuffled = queries;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    order.insert(order.end(), shuffled.begin(), shuffled.end());
    expectSameAnswers(order);
    ctx_->faultNumber = 0;
    for (const std::string& w : words) find(cold_, w);
    faults += ctx_->faultNumber != 0;
    deactivateDictSlot(*ctx_, warm_ - 1);
    deactivateDictSlot(*ctx_, cold_ - 1);
  }
  // The damage reached the searches in some rounds (else the test shows nothing).
  EXPECT_GT(faults, 5);
}


// The block keys of a dictionary rise within each first-letter group; a
// key made to fall is seen, so the searches whose range holds it go block by
// block as before and do not halve their way on keys out of order.
TEST_F(BlockStoreTest, AKeyThatFallsIsSeen) {
  dictc::CompileOptions o;
  o.blockSize = 32;
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas(manyWords()), o, image, error)) << error;
  auto rises = [&](const std::vector<uint8_t>& bytes, const std::string& name, uint32_t from, uint32_t to) {
    uint8_t token = activate(name, bytes);
    Engine e;
    e.ctx = ctx_;
    useDictionary(e, token - 1);
    Section s;
    EXPECT_TRUE(openSection(e, s));
    bool answer = keysRise(s, s.firstBlock + from, s.firstBlock + to);
    deactivateDictSlot(*ctx_, token - 1);
    return answer;
  };
  // Blocks 3 to 8 hold words beginning with one letter (six letters over
  // 1,300 words in 32-byte blocks: a letter has well over 8 blocks).
  EXPECT_TRUE(rises(image, "rise.dic", 3, 8));
  uint8_t token = activate("find.dic", image);
  Engine e;
  e.ctx = ctx_;
  useDictionary(e, token - 1);
  Section s;
  ASSERT_TRUE(openSection(e, s));
  const size_t section = static_cast<size_t>(image[74] << 8 | image[75]) * 32;
  const size_t keyAt = section + static_cast<size_t>(s.key(s.firstBlock + 5) - s.base);
  deactivateDictSlot(*ctx_, token - 1);
  std::vector<uint8_t> fallen = image;
  for (size_t k = 0; k < s.keySize; ++k) fallen[keyAt + k] = k == 0 ? (fallen[keyAt] & 0x80) : 0;
  EXPECT_FALSE(rises(fallen, "fall1.dic", 3, 8));
  EXPECT_FALSE(rises(fallen, "fall2.dic", 4, 5));
  EXPECT_TRUE(rises(fallen, "fall3.dic", 5, 8));
  EXPECT_TRUE(rises(fallen, "fall4.dic", 3, 4));
}

// A block's first index point made to lie: its entry takes over a letter
// (no entry at a point may), or the point leads two nibbles past the
// entry's start. Searches around the point, after one another, answer and
// fail as a fresh dictionary does.
TEST_F(BlockStoreTest, AnIndexPointThatLiesAnswersAsAFreshDictionary) {
  std::vector<std::string> words;
  for (char a : std::string("abcdefgh"))
    for (char b : std::string("aeiou")) words.push_back(std::string(1, a) + b + "st");
  dictc::CompileOptions o;
  o.blockSize = 64;
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas(words), o, image, error)) << error;
  std::sort(words.begin(), words.end());
  const size_t section = static_cast<size_t>(image[74] << 8 | image[75]) * 64;
  const size_t block = static_cast<size_t>(image[section + 80] << 8 | image[section + 81]) * 64;
  const uint8_t* point = image.data() + block + 64 - 3;
  const uint32_t offset = uint32_t{point[0]} << 4 | point[1] >> 4;
  const uint32_t number = static_cast<uint32_t>(point[1] & 0x0F) << 8 | point[2];
  ASSERT_GT(number, 1u);
  ASSERT_LT(number + 1, words.size());
  for (int lie = 0; lie < 2; ++lie) {
    SCOPED_TRACE(lie);
    std::vector<uint8_t> bytes = image;
    if (lie == 0) {
      uint8_t& first = bytes[block + offset / 2];
      const int shift = offset % 2 ? 0 : 4;
      first = static_cast<uint8_t>((first & ~(0x07 << shift)) | (1 << shift));
    } else {
      const uint32_t moved = offset + 2;
      bytes[block + 64 - 3] = static_cast<uint8_t>(moved >> 4);
      bytes[block + 64 - 2] = static_cast<uint8_t>((moved & 0x0F) << 4 | (number >> 8));
    }
    load("lie" + std::to_string(lie) + "_", bytes);
    // Between the point's entry and the one before it; then past the point.
    expectSameAnswers({words[number - 1] + "zz", words[number + 1], words[number], words[number - 1]});
    deactivateDictSlot(*ctx_, warm_ - 1);
    deactivateDictSlot(*ctx_, cold_ - 1);
  }
}

}  // namespace
}  // namespace qvx::lex::engine::test
