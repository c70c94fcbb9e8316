// The paradigm the loader reads ahead: the row the compiler writes for it,
// what the loader keeps, and the loads it fails.
#include <gtest/gtest.h>

#include "morphfixture.h"

namespace qvx::lex::test {
namespace {

using namespace dictfmt;

class Preload : public MorphTest {
 protected:
  void TearDown() override {
    NlpUnloadDict(dict_);
    MorphTest::TearDown();
  }
  // The category table inside a compiled file.
  static uint8_t* categories(std::vector<uint8_t>& file) {
    return file.data() + size_t{get16(file.data() + kSect3Start)} * get16(file.data() + kBlockSize);
  }
  uint16_t load(const std::vector<uint8_t>& file) {
    LoadAnswer a;
    return NlpLoadDict(write("p.dic", file).c_str(), false, dict_, a, nullptr);
  }
  LoadedDict dict_;
};

// Three nouns share the paradigm of endings "" and "s": the compiler names
// it in a last row "FF0" through paradigm reference 1, and the loader keeps
// it decoded: category 2 (noun, the second category met), two slots, the
// endings numbered by use ("" by seven lemmas, "s" by four).
TEST_F(Preload, TheMostSharedParadigmIsReadAhead) {
  std::vector<uint8_t> file = compile(
      "walk\tverb\twalks\twalked\twalking\nhouse\tnoun\thouses\nbig\tadj\tbigger\tbiggest\n"
      "run\tverb\truns\tran\trunning\ncat\tnoun\tcats\nfast\tadj\tfaster\nbook\tnoun\tbooks\n"
      "see\tverb\tsees\tsaw\tseen\ngood\tadj\tbetter\tbest\nchild\tnoun\tchildren\n");
  const uint8_t* cats = categories(file);
  ASSERT_EQ(get16(cats + morphfmt::kCategoryRows), 4);
  ASSERT_EQ(get16(cats + morphfmt::kParadigmRefCount), 1);
  const uint8_t kRow[8] = {0xC6, 0xC6, 0xF0, 0, 0, 1, 0, 0};  // "FF0", reference 1
  EXPECT_EQ(std::memcmp(cats + 8 + 3 * 8, kRow, 8), 0);
  const uint8_t* reference = cats + 8 + 4 * 8;

  ASSERT_EQ(load(file), 73);
  ASSERT_NE(dict_.morph, nullptr);
  MorphData md;
  ASSERT_TRUE(morphDataOf(dict_.image, dict_.imageSize, md));
  md.preloaded = dict_.morph;
  Paradigm p;
  ASSERT_TRUE(preloadedParadigm(md, reference, p));
  EXPECT_EQ(p.category, 2);
  EXPECT_EQ(p.slots, 2);
  EXPECT_EQ(p.endings, (std::vector<std::vector<uint32_t>>{{1}, {2}}));
  const uint8_t other[4] = {reference[0], reference[1], reference[2], static_cast<uint8_t>(reference[3] + 1)};
  EXPECT_FALSE(preloadedParadigm(md, other, p));
}

// The paradigms a dictionary keeps are those readParadigm reads, for every
// lemma, the read-ahead one included, asked once or again.
TEST_F(Preload, KeptParadigmsAnswerAsRead) {
  ASSERT_EQ(load(compile("walk\tverb\twalks\twalked\twalking\nhouse\tnoun\thouses\nbig\tadj\tbigger\tbiggest\n"
                         "run\tverb\truns\tran\trunning\ncat\tnoun\tcats\nbook\tnoun\tbooks\n"
                         "see\tverb\tsees\tsaw\tseen\ngood\tadj\tbetter\tbest\nchild\tnoun\tchildren\n")),
            73);
  MorphData md;
  ASSERT_TRUE(morphDataOf(dict_.image, dict_.imageSize, md));
  md.preloaded = dict_.morph;
  ParadigmCache* cache = newParadigmCache();
  md.paradigmCache = cache;
  ASSERT_GT(md.lemmaCount, 8u);
  for (int round = 0; round < 2; ++round) {
    for (uint32_t n = 1; n <= md.lemmaCount; ++n) {
      SCOPED_TRACE(n);
      Lemma lemma;
      ASSERT_EQ(readLemma(md, n, lemma), 73);
      Paradigm read, own;
      uint16_t rc = 0;
      ASSERT_EQ(readParadigm(md, lemma.paradigm, read), 73);
      const Paradigm* kept = keptParadigm(md, lemma.paradigm, own, rc);
      ASSERT_NE(kept, nullptr);
      EXPECT_EQ(rc, 73);
      EXPECT_EQ(kept->category, read.category);
      EXPECT_EQ(kept->slots, read.slots);
      EXPECT_EQ(kept->value, read.value);
      EXPECT_EQ(kept->endings, read.endings);
    }
  }
  // A reference to no paradigm is no answer, cached or not.
  const uint8_t none[4] = {0, 0, 0, 0};
  Paradigm own;
  uint16_t rc = 0;
  EXPECT_EQ(keptParadigm(md, none, own, rc), nullptr);
  EXPECT_EQ(rc, 62);
  freeParadigmCache(cache);
}

// The read-ahead paradigm serves from the buffer: with the paradigm
// section wiped after the load, a noun still gets its base form, a verb
// (read from the section) has none.
TEST_F(Preload, FunctionsServeTheReadAheadParadigm) {
  uint8_t token = activate("cat\tnoun\tcats\ndog\tnoun\tdogs\nwalk\tverb\twalks\n");
  DictRecord& r = record(token);
  ASSERT_NE(loadedDict(r)->morph, nullptr);
  MorphData md;
  ASSERT_TRUE(morphDataOf(loadedDict(r)->image, loadedDict(r)->imageSize, md));
  // Wipe the paradigms between the section's head and the ending table.
  size_t endings = get32(md.paradigms + morphfmt::kEndingTable);
  std::memset(const_cast<uint8_t*>(md.paradigms) + morphfmt::kFirstParadigm, 0,
              endings - morphfmt::kFirstParadigm);
  LX_CB cats = morphRequest(17, {"CATS"}, {token});
  cats.lx_sent_begin_f = 1;
  NlpEntry(&cats);
  ASSERT_EQ(cats.lx_rc, 73);
  EXPECT_EQ(forms(cats), std::vector<std::string>{"CAT"});
  LX_CB walks = morphRequest(17, {"WALKS"}, {token});
  NlpEntry(&walks);
  EXPECT_EQ(walks.lx_rc, 62);
}

TEST_F(Preload, LoadOutcomes) {
  const char* kList = "cat\tnoun\tcats\ndog\tnoun\tdogs\nwalk\tverb\twalks\n";
  struct Case {
    const char* name;
    void (*patch)(uint8_t* cats);
    uint16_t rc;
    bool preloaded;
  };
  const Case cases[] = {
      {"as compiled", [](uint8_t*) {}, 73, true},
      {"the row names reference 0", [](uint8_t* c) { c[8 + 2 * 8 + 5] = 0; }, 9, false},
      {"the row names a reference past the count", [](uint8_t* c) { c[8 + 2 * 8 + 5] = 2; }, 9, false},
      {"the reference names no paradigm", [](uint8_t* c) { std::memset(c + 8 + 3 * 8, 0, 4); }, 9, false},
      {"the reference is indirect again", [](uint8_t* c) { c[8 + 3 * 8] = 255; }, 9, false},
      {"not \"FF0\": nothing read ahead", [](uint8_t* c) { c[8 + 2 * 8 + 2] = 0xF1; }, 73, false},
      {"the only row: nothing read ahead", [](uint8_t* c) {
         std::memcpy(c + 8, c + 8 + 2 * 8, 8);
         c[3] = 1;
       },
       73, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = compile(kList);
    c.patch(categories(file));
    EXPECT_EQ(load(file), c.rc) << c.name;
    EXPECT_EQ(dict_.morph != nullptr, c.preloaded) << c.name;
    NlpUnloadDict(dict_);
  }
  // Image, engine and work buffers, then the read-ahead buffer.
  failAllocationAfter(4);
  EXPECT_EQ(load(compile(kList)), 47);
  EXPECT_EQ(dict_.image, nullptr);
}

// 700 slots of one ending each decode to 6 x 700 + 12 bytes, past the
// 4096 of the buffer: the compiler reads the other paradigm ahead, and a
// file that names the large one fails to load.
TEST_F(Preload, AParadigmPastTheBufferIsNotReadAhead) {
  std::string list = "a\tnoun";
  for (int i = 0; i < 700; ++i) list += "\tab";
  list += "\ncat\tnoun\tcats\n";
  dictc::CompileOptions o;
  o.blockSize = 2048;
  std::vector<uint8_t> file = compile(list.c_str(), o);
  ASSERT_EQ(load(file), 73);
  MorphData md;
  ASSERT_TRUE(morphDataOf(dict_.image, dict_.imageSize, md));
  md.preloaded = dict_.morph;
  Lemma large, small;
  ASSERT_EQ(readLemma(md, 1, large), 73);
  ASSERT_EQ(readLemma(md, 2, small), 73);
  Paradigm p;
  EXPECT_FALSE(preloadedParadigm(md, large.paradigm, p));
  EXPECT_TRUE(preloadedParadigm(md, small.paradigm, p));
  NlpUnloadDict(dict_);
  uint8_t* cats = categories(file);
  std::memcpy(cats + 8 + 2 * 8, large.paradigm, 4);  // the reference after the two rows
  EXPECT_EQ(load(file), 9);
}

}  // namespace
}  // namespace qvx::lex::test
