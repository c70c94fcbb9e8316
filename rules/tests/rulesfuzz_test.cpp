// Arbitrary bytes: every reader gives a result code and sound lists, never a
// crash, an overrun or a leak (this suite runs under the sanitizers too).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "qvx/rulesio.h"
#include "rulesfixture.h"

using namespace rulestest;

namespace {

// Gives all seven sections their full set of groups, 12, 3, 2, 4, 9, 2 and 1, the counts that
// emptySections writes. A rule or name record belongs to the group record before it, so both
// headings are in group 0 of type 16.
ByteVec currentFile() {
  FileBytes f;
  f.head().codePage(850).group(16, 0).rule({1, "Heading 1", 1, "Chapter", "[0-9]+", 0});
  f.rule({1, "Heading 1a"});
  for (uint16_t g = 1; g < 12; ++g) f.group(16, g);
  f.group(17, 0).name("Figure").group(17, 1).group(17, 2).name("Code");
  f.group(18, 0).rule({1, "Caption"}).group(18, 1);
  for (uint16_t g = 0; g < 4; ++g) f.group(19, g).rule({1, "Alert"});
  for (uint16_t g = 0; g < 9; ++g) f.group(20, g);
  f.group(23, 0).name("Term").group(23, 1).group(24, 0).name("Command");
  return f.end().bytes();
}

// The two patterns stop in the middle of a construct, one at an open "(" and one at a lone "\", so
// the level 1.1 rewriting has to cope with the end of its text as well as with the damage made
// around it.
ByteVec level11File() {
  FileBytes f;
  f.head("BR", "20", "11").codePage(850).group(16, 0).rule11({1, "H", 0, "[aA]b(", "\\", 0});
  f.group(17, 0).name("Fig").group(18, 0).rule11({1, "Cap"});
  f.group(20, 0).rule11({1, "Ref"});
  return f.end().bytes();
}

class RulesFuzz : public ::testing::Test {
 protected:
  // Unset, so that a value in the developer's environment can't change what the readers fill in;
  // EnvVar puts it back afterwards.
  void SetUp() override { exclude_ = std::make_unique<EnvVar>("QUARN7EXCLUDE", nullptr); }

  // Runs every reader on the bytes; the results must be known codes and
  // whatever was read must be sound.
  void readAll(const ByteVec& bytes, const std::string& what) {
    static const std::set<uint16_t> known = {0, QVX_RULES_NOTRULES, QVX_RULES_DAMAGED,
                                             QVX_RULES_LEVEL};
    const std::string path = dir_.write("fuzz.rul", bytes);
    uint16_t kind;
    EXPECT_TRUE(known.count(QueryRulesFileType(path.c_str(), &kind, 0))) << what;
    // Each reader fills a RULESDATA of its own, and the lists are checked whatever the code was: a
    // reader that fails halfway must still leave links and texts in order.
    RulesPtr current(newRules(0));
    EXPECT_TRUE(known.count(GetRulesFileData(path.c_str(), current.get(), 0))) << what;
    std::string fault;
    EXPECT_TRUE(wellFormed(*current, &fault)) << what << ": " << fault;
    RulesPtr old(newRules(0));
    EXPECT_TRUE(known.count(ReadOldRulesData(path.c_str(), old.get()))) << what;
    EXPECT_TRUE(wellFormed(*old, &fault)) << what << ": " << fault;
  }

  ScratchDir dir_;
  std::unique_ptr<EnvVar> exclude_;
};

TEST_F(RulesFuzz, EveryTruncationIsDamage) {
  for (const ByteVec& whole : {currentFile(), level11File()}) {
    // Stops one byte short of the whole file, so the last cuts fall inside the five-byte end
    // record.
    for (std::size_t n = 0; n < whole.size(); ++n) {
      const ByteVec cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
      const std::string path = dir_.write("cut.rul", cut);
      RulesPtr current(newRules(0));
      const uint16_t rc = GetRulesFileData(path.c_str(), current.get(), 0);
      EXPECT_TRUE(rc == QVX_RULES_DAMAGED || rc == QVX_RULES_LEVEL) << n;
      RulesPtr old(newRules(0));
      // The old reader may also answer QVX_RULES_NOTRULES, as it does for a two-byte file, so
      // anything but 0 passes.
      EXPECT_NE(ReadOldRulesData(path.c_str(), old.get()), 0) << n;
    }
  }
}

TEST_F(RulesFuzz, GarbledFilesNeverCrash) {
  // The fixed seed gives the same files on every run, so a failure can be repeated.
  std::mt19937 random(20240601);
  for (const ByteVec& whole : {currentFile(), level11File()}) {
    for (int round = 0; round < 1500; ++round) {
      ByteVec bytes = whole;
      const int flips = 1 + static_cast<int>(random() % 6);
      for (int i = 0; i < flips; ++i) {
        const std::size_t at = random() % bytes.size();
        // Often a byte that matters to the framing, otherwise anything.
        static const unsigned char telling[] = {0x00, 0x01, 0x0C, 0x15, 0x19, 0x1F,
                                                0x20, 0x22, 0xFF, 0xFE};
        bytes[at] = random() % 2 ? telling[random() % sizeof telling]
                                 : static_cast<unsigned char>(random());
      }
      // About one file in four is also shortened, to between 0 and size - 1 bytes.
      if (random() % 4 == 0) bytes.resize(random() % bytes.size());
      readAll(bytes, "round " + std::to_string(round));
    }
  }
}

TEST_F(RulesFuzz, RandomBytesBehindAValidHeaderNeverCrash) {
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    FileBytes f;
    // Odd rounds are level 2.0, even ones level 1.1. The 0 to 599 bytes of noise follow the header
    // directly, with no code page or end record added.
    f.head("BR", "20", round % 2 ? "02" : "11");
    ByteVec noise(random() % 600);
    for (auto& b : noise) b = static_cast<unsigned char>(random());
    readAll(f.raw(noise).bytes(), "round " + std::to_string(round));
  }
}

}  // namespace
