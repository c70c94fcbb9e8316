// Stems with the endings of their classes, and word sections whose blocks
// are damaged or cannot be read.
#include <fcntl.h>
#include <unistd.h>

#include "context/context.h"
#include "dict/dict.h"
#include "engine/engineint.h"
#include "enginefixture.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::engine::test {
namespace {

class WordsTest : public EngineTest {
 protected:
  uint8_t stemDictionary() {
    dictc::CompileOptions o;
    o.blockSize = 64;
    o.endings = {{0, ""}, {0, "s"}, {16, "ed"}, {1, "ied"}, {32, "s"}, {9, "x"}, {1, "ier"}};
    o.stemClasses = {{0, 1, 2}, {0, 3}, {4, 5}, {6}};
    o.stems = {{"stop", 0}, {"carry", 1}, {"fiber", 2}, {"happy", 3}};
    return activateLemmas("stems.dic", bareLemmas({"apple", "stone", "stoop", "zebra"}), o);
  }
};

TEST_F(WordsTest, StemsMakeTheFormsOfTheirClass) {
  uint8_t token = stemDictionary();
  struct Case {
    const char* word;
    uint16_t status;
    uint16_t value;  // stem class + 1
  } cases[] = {
      {"stop", kStatusOk, 1},        // the empty ending
      {"stops", kStatusOk, 1},
      {"stopped", kStatusOk, 1},     // change 16 doubles the last letter: 4 + 2 + 1 letters
      {"stoped", kStatusNotFound, 0},
      {"stopp", kStatusNotFound, 0},
      {"stone", kStatusOk, 0},       // full forms beside the stems
      {"stoop", kStatusOk, 0},
      {"carry", kStatusOk, 2},
      {"carried", kStatusOk, 2},     // one letter removed, "ied" added
      {"carryied", kStatusNotFound, 0},
      {"fibrs", kStatusOk, 3},       // change 32 removes the letter before the last
      {"fiber", kStatusNotFound, 0}, // its class has no empty ending
      {"x", kStatusNotFound, 0},     // an ending removing 9 letters of 5 is skipped
      {"happier", kStatusOk, 4},     // shorter than stem + ending letters: not pruned
      {"happy", kStatusNotFound, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    MatchResult r = find(token, c.word);
    EXPECT_EQ(r.status, c.status);
    if (r.count) {
      EXPECT_EQ(r.matches[0].value, c.value);
      EXPECT_EQ(spelled(r.matches[0]), c.word);
    }
  }
}

// Entries that name an ending record in place of their own letters, in a
// block written here nibble by nibble (letters spelled out as 15, 15 and
// their code, so the letter table plays no part).
TEST_F(WordsTest, EntriesMadeByEndingRecords) {
  dictc::CompileOptions o;
  o.blockSize = 64;
  o.endings = {{0, ""}, {0, "s"}, {16, "ed"}, {9, "x"}};
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas({"stop"}), o, bytes, error)) << error;
  size_t section = static_cast<size_t>(bytes[74] << 8 | bytes[75]) * 64;
  size_t block = static_cast<size_t>(bytes[section + 80] << 8 | bytes[section + 81]) * 64;
  // stop | take 4, ending 2: stopped | take 1, ending 3 (removes 9 of 1
  // letters: skipped) | take 1, own "tz": stz | end
  const uint8_t entries[] = {0x0C, 0xFF, 0x13, 0xFF, 0x14, 0xFF, 0x0F, 0xFF, 0x10,
                             0x42, 0x13, 0x1A, 0xFF, 0x14, 0xFF, 0x1A};
  std::fill(bytes.begin() + static_cast<long>(block), bytes.begin() + static_cast<long>(block) + 64, 0);
  std::copy(std::begin(entries), std::end(entries), bytes.begin() + static_cast<long>(block));
  uint8_t token = activate("endings.dic", bytes);
  struct Case {
    const char* word;
    uint16_t status;
    uint32_t position;
  } cases[] = {{"stop", kStatusOk, 0}, {"stopped", kStatusOk, 1}, {"stz", kStatusOk, 3},
               {"s", kStatusNotFound, 0}, {"sx", kStatusNotFound, 0}, {"stops", kStatusNotFound, 0}};
  for (const Case& c : cases) {
    MatchResult r = find(token, c.word);
    EXPECT_EQ(r.status, c.status) << c.word;
    if (r.count) {
      EXPECT_EQ(r.matches[0].position, c.position) << c.word;
    }
  }
}

// A stem entry without letters makes no forms (its doubling ending would
// reach before the word).
TEST_F(WordsTest, AnEmptyStemMakesNoForms) {
  dictc::CompileOptions o;
  o.blockSize = 64;
  o.endings = {{16, ""}};
  o.stemClasses = {{0}};
  o.stems = {{"a", 0}};
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(dictc::compileDictionary(bareLemmas({"b"}), o, bytes, error)) << error;
  size_t section = static_cast<size_t>(bytes[74] << 8 | bytes[75]) * 64;
  size_t block = static_cast<size_t>(bytes[section + 80] << 8 | bytes[section + 81]) * 64;
  // An empty entry of stem class 1, then "b" (15, 15, 0, 2), then the end.
  const uint8_t entries[] = {0x88, 0x10, 0x9F, 0xF0, 0x20};
  std::fill(bytes.begin() + static_cast<long>(block), bytes.begin() + static_cast<long>(block) + 64, 0);
  std::copy(std::begin(entries), std::end(entries), bytes.begin() + static_cast<long>(block));
  uint8_t token = activate("empty.dic", bytes);
  EXPECT_EQ(find(token, "a").status, kStatusNotFound);
  MatchResult b = find(token, "b");
  ASSERT_EQ(b.status, kStatusOk);
  EXPECT_EQ(b.matches[0].position, 1u);
}

// The word blocks of a compiled dictionary, patched before activation.
class DamageTest : public EngineTest {
 protected:
  std::vector<uint8_t> image() {
    dictc::CompileOptions o;
    o.blockSize = 64;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(dictc::compileDictionary(
        bareLemmas({"a", "able", "about", "above", "abroad", "absence", "absent", "absolute", "b"}), o, bytes,
        error));
    size_t section = static_cast<size_t>(bytes[74] << 8 | bytes[75]) * 64;
    firstBlock_ = static_cast<size_t>(bytes[section + 80] << 8 | bytes[section + 81]) * 64;
    return bytes;
  }
  size_t firstBlock_ = 0;
};

TEST_F(DamageTest, DamagedEntriesAreFaultsNotOverReads) {
  struct Case {
    const char* what;
    std::vector<std::pair<size_t, uint8_t>> patch;  // offsets in the first word block
    uint32_t fault;
  } cases[] = {
      // The block's first entry takes over 3 letters of no previous word.
      {"take-over", {{0, 0x38}}, kFaultTakeOver},
      // Own letters 7 + 15 + 15 + 15 + 15 + 0 = 67: past 64.
      {"too long", {{0, 0x0F}, {1, 0xFF}, {2, 0xFF}, {3, 0x0F}}, kFaultTooLong},
      // 64 letters each spelled out in 4 nibbles: past the 55-byte entry
      // area (the block's index points cleared).
      {"past the block", {{0, 0x0F}, {1, 0xFF}, {2, 0xFC}, {55, 0}, {56, 0}, {57, 0}, {58, 0},
                          {59, 0}, {60, 0}, {61, 0}, {62, 0}, {63, 0}}, kFaultPastBlock},
      // An index point at nibble 4095.
      {"index point", {{61, 0xFF}, {62, 0xF0}, {63, 0x01}}, kFaultIndexPoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = image();
    if (std::string(c.what) == "past the block")
      std::fill(bytes.begin() + static_cast<long>(firstBlock_) + 3, bytes.begin() + static_cast<long>(firstBlock_) + 55, 0xFF);
    for (auto [at, value] : c.patch) bytes[firstBlock_ + at] = value;
    std::string name = std::string(c.what).substr(0, 4) + ".dic";
    for (char& ch : name)
      if (ch == ' ' || ch == '-') ch = '_';
    uint8_t token = activate(name, bytes);
    ctx_->faultNumber = 0;
    MatchResult r = find(token, "able");
    EXPECT_EQ(r.status, kStatusDamaged);
    EXPECT_EQ(NlpMapEngineStatus(r.status), kRcUnexpected);
    EXPECT_EQ(ctx_->faultNumber, c.fault);
  }
}

TEST_F(DamageTest, FileFailuresKeepTheirCodes) {
  // Each file code comes back unchanged through the request entry's map.
  for (uint16_t rc : {kRcAccessDenied, kRcNotFound, kRcTooManyFiles, kRcFileError})
    EXPECT_EQ(NlpMapEngineStatus(fileStatus(rc)), rc) << rc;
  // A dictionary whose file can no longer be read. Its word blocks come
  // from the mapped image, so a search reads nothing from the file...
  uint8_t token = activate("gone.dic", image());
  LoadedDict& d = *loadedDict(*static_cast<DictRecord*>(ctx_->dicts[token - 1].dictionary));
  ASSERT_TRUE(d.imageMapped);
  int saved = d.fd;
  d.fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_EQ(find(token, "able").status, kStatusOk);
  // ...unless the mapping holds them not (an image read in): then they are
  // read from the file, and its failure answers.
  const uint64_t mappedTo = d.mappedTo;
  d.mappedTo = d.mappedFrom;
  d.freeDecoded(d);  // the blocks the first search decoded
  MatchResult m = find(token, "able");
  EXPECT_EQ(m.status, kStatusFileOther);
  ::close(d.fd);
  d.fd = saved;
  // Read once the file is back: nothing of the failure was cached.
  EXPECT_EQ(find(token, "able").status, kStatusOk);
  d.mappedTo = mappedTo;
  EXPECT_EQ(find(token, "able").status, kStatusOk);
}

TEST_F(DamageTest, TruncatedWordBlocksAreRefusedAtLoad) {
  std::vector<uint8_t> bytes = image();
  bytes.resize(bytes.size() - 64);
  write("cut.dic", bytes);
  LX_CB cb = lex::test::request(9, handle_);
  std::string n = "cut.dic";
  LX_ACTIVATE_REPLY reply{};
  cb.lx_dict_names_p = n.data();
  cb.lx_reply_p = &reply;
  cb.lx_reply_size = sizeof reply;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, kRcUnknownForm);
}

}  // namespace
}  // namespace qvx::lex::engine::test
