// A dictionary whose sections are mapped from the file: every section shows
// the file's own bytes at its place, damage deep in the file still answers 9,
// and a refused allocation or read leaves nothing behind.
#include <fstream>
#include <string>

#include "dict/dict.h"
#include "dictfixture.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/morphformat.h"
#include "qvx/lexkern/status.h"
#include "qvx/dict/wordsection.h"
#include "qvx/os.h"

namespace qvx::lex::test {
namespace {

using namespace dictfmt;

// Some hundreds of lemmas ("baa" ... ), so that the sections span many
// blocks and pages and the lemma offsets end far from the file's start.
std::string manyLemmas(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    std::string w = {static_cast<char>('b' + i / 676 % 20), static_cast<char>('a' + i / 26 % 26),
                     static_cast<char>('a' + i % 26)};
    list += w + "\tnoun\t" + w + "s\n";
  }
  return list;
}

size_t mappings() {
  std::ifstream maps("/proc/self/maps");
  size_t lines = 0;
  for (std::string line; std::getline(maps, line);) ++lines;
  return lines;
}

class MapLoadTest : public DictTest {
 protected:
  std::vector<uint8_t> compile(uint16_t blockSize) {
    dictc::CompileOptions o;
    o.blockSize = blockSize;
    return compileList(manyLemmas(900).c_str(), o);
  }
  uint16_t load(const std::vector<uint8_t>& bytes) {
    LoadAnswer a;
    uint16_t rc = NlpLoadDict(write("d.dic", bytes).c_str(), false, dict_, a, nullptr);
    if (rc != kRcOk) {
      EXPECT_EQ(dict_.image, nullptr);
    }
    return rc;
  }
  void TearDown() override {
    NlpUnloadDict(dict_);
    os::clearFaults();
    DictTest::TearDown();
  }
  LoadedDict dict_;
};

// Sections start anywhere within a page of the file; each must show its
// own bytes, whatever the block size.
TEST_F(MapLoadTest, EverySectionShowsTheFilesBytes) {
  for (uint16_t blockSize : {16, 32, 512, 2048}) {
    std::vector<uint8_t> bytes = compile(blockSize);
    ASSERT_EQ(load(bytes), kRcOk) << blockSize;
    for (int s = 1; s <= 9; ++s) {
      uint32_t start = get16(bytes.data() + kSections[s].start);
      uint32_t blocks = get16(bytes.data() + kSections[s].blocks);
      uint32_t at = get32(dict_.image + 4 * (kHeadSection1 + s - 1));
      if (!blocks) continue;
      ASSERT_NE(at, 0u) << blockSize << "/" << s;
      ASSERT_LE(at + uint64_t{blocks} * blockSize, dict_.imageSize) << blockSize << "/" << s;
      EXPECT_EQ(std::memcmp(dict_.image + at, bytes.data() + size_t{start} * blockSize, size_t{blocks} * blockSize),
                0)
          << blockSize << "/" << s;
    }
    NlpUnloadDict(dict_);
  }
}

struct DeepDamage {
  const char* what;
  void (*damage)(std::vector<uint8_t>& bytes, size_t lemmas);
};

// Damage far behind the blocks a load reads first is found all the same,
// with the answer a damaged file has always had.
TEST_F(MapLoadTest, DamageDeepInTheFileAnswers9) {
  using namespace morphfmt;
  const DeepDamage cases[] = {
      {"last lemma offset before its predecessor",
       [](std::vector<uint8_t>& b, size_t at) {
         size_t last = at + kLemmaOffsets + 4 * (get16(b.data() + at + kLemmaCount) - 1u);
         put32(b.data() + last, get32(b.data() + last - 4) - 1);
       }},
      {"last lemma offset past the records",
       [](std::vector<uint8_t>& b, size_t at) {
         size_t last = at + kLemmaOffsets + 4 * (get16(b.data() + at + kLemmaCount) - 1u);
         put32(b.data() + last, 0x7FFFFFF0);
       }},
      {"word section's mark",
       [](std::vector<uint8_t>& b, size_t) {
         b[size_t{get16(b.data() + kSect6Start)} * get16(b.data() + kBlockSize)] ^= 0x40;
       }},
  };
  std::vector<uint8_t> good = compile(16);
  size_t lemmas = size_t{get16(good.data() + kSect2Start)} * 16;
  ASSERT_GT(lemmas, good.size() / 4);  // the damage is deep, not in the first blocks
  for (const DeepDamage& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes, lemmas);
    EXPECT_EQ(load(bytes), kRcUnknownForm) << c.what;
  }
}

// Each allocation and read of a load refused in turn: the load answers no
// memory or the file error, and leaves no block and no mapping behind.
TEST_F(MapLoadTest, RefusedCallsLeaveNothingBehind) {
  std::vector<uint8_t> bytes = compile(512);
  const size_t before = mappings();
  for (os::Call call : {os::Call::Allocation, os::Call::Read}) {
    os::clearFaults();
    ASSERT_EQ(load(bytes), kRcOk);
    NlpUnloadDict(dict_);
    const unsigned long calls = os::callsMade(call);
    ASSERT_GT(calls, 0u);
    for (unsigned long n = 1; n <= calls; ++n) {
      os::clearFaults();
      os::failCall(call, n);
      uint16_t rc = load(bytes);
      os::clearFaults();
      EXPECT_EQ(rc, call == os::Call::Allocation ? kRcDictNoMemory : kRcFileError) << n;
      NlpUnloadDict(dict_);
    }
  }
  EXPECT_EQ(mappings(), before);
}

}  // namespace
}  // namespace qvx::lex::test
