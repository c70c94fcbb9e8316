// Random bytes and mutations of good compound files through every reader of
// the compound reader: no reader breaks its promises, nothing is left behind
// (this suite also runs under the sanitizers).
#include <gtest/gtest.h>

#include <random>

#include "cfbexercise.h"
#include "qvx/filt/services.h"
#include "qvx/slid/compound.h"
#include "slidtest.h"

namespace qvx::slid {
namespace {

using filt::test::TempDir;
using namespace test;

const std::string kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

class CompoundFuzz : public ::testing::Test {
 protected:
  // Reads `bytes` as a document; false when a reader broke a promise or
  // something was left behind.
  bool survives(const std::string& bytes, uint32_t seed) {
    std::string path = dir.file("fuzz.ppt");
    filt::test::writeFile(path, bytes);
    bool kept = false;
    size_t leftOver = 0;
    int held = 1;
    RunInConversion(dir, [&] {
      kept = ExerciseCompound(path, seed);
      PagedFileCloseAll();
      held = filt::J7JMemCheck();
      leftOver = TemporaryFiles(dir).size();
    });
    return kept && leftOver == 0 && held == 0;
  }
  TempDir dir;
  std::mt19937 random{20261213};
};

TEST_F(CompoundFuzz, RandomBytes) {
  for (int i = 0; i < 150; ++i) {
    std::string bytes(random() % 6000, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 4 ? random() % 256 : 0xFF * (random() % 2));
    if (i % 2 == 0 && bytes.size() >= 8) bytes.replace(0, 8, kSignature);
    ASSERT_TRUE(survives(bytes, static_cast<uint32_t>(random()))) << "input " << i;
  }
}

TEST_F(CompoundFuzz, MutationsOfGoodFiles) {
  const std::vector<std::string> good = {
      WriteCompoundFile(StandardTree(), StandardOptions()),
      WriteCompoundFile({CfbNode::Storage("S", {CfbNode::Stream("PP40", SeededBytes(9000, 9)),
                                                CfbNode::Stream("m", SeededBytes(200, 10))})}),
  };
  // The header, the first table sectors and the directory, where damage
  // matters most, take most of the changes.
  for (int i = 0; i < 300; ++i) {
    std::string bytes = good[static_cast<size_t>(i) % good.size()];
    int changes = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < changes; ++k) {
      size_t at = random() % 3 ? random() % std::min<size_t>(bytes.size(), 4096) : random() % bytes.size();
      bytes[at] = static_cast<char>(random() % 3 ? random() % 256 : 0xFE + random() % 2);
    }
    if (i % 10 == 0) bytes.resize(random() % bytes.size());
    ASSERT_TRUE(survives(bytes, static_cast<uint32_t>(random()))) << "mutation " << i;
  }
}

}  // namespace
}  // namespace qvx::slid
