// The dictionary format written by the compiler and read by the loader:
// every section at its place, the header outcomes and damaged files.
#include <memory>
#include <random>

#include "context/context.h"
#include "dict/dict.h"
#include "dictfixture.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/status.h"
#include "qvx/dict/wordsection.h"

namespace qvx::lex::test {
namespace {

using namespace dictfmt;

// Compiles short lemma lists into dictionary files, loads them through NlpLoadDict and compares
// the image, the LoadAnswer and the return code with what the header promises. The tests share one
// path: compileList builds the bytes, a test may damage or cut them, and LoadTest::load writes
// them to a file and loads that into dict_. Since dict_ is reused, a successful load has to be
// unloaded before the next one, while a refused load must leave the image null.
const uint8_t* at(const uint8_t* head, int slot) {
  // A slot holds a 32-bit distance from the head it is read from, so the same lookup serves the
  // image and the data area, and 0 means there is no such section.
  uint32_t offset = get32(head + 4 * slot);
  return offset ? head + offset : nullptr;
}

class LoadTest : public DictTest {
 protected:
  uint16_t load(const std::vector<uint8_t>& bytes, LoadAnswer& answer) {
    uint16_t rc = NlpLoadDict(write("d.dic", bytes).c_str(), false, dict_, answer, nullptr);
    // Checked on every refusal, so the damage tests also prove that no half-loaded image stays in
    // dict_; that is why their loops may load again without unloading.
    if (rc != kRcOk) {
      EXPECT_EQ(dict_.image, nullptr);
    }
    return rc;
  }
  void TearDown() override {
    // Runs also after tests that have unloaded already or never got a dictionary, so NlpUnloadDict
    // has to accept an empty LoadedDict.
    NlpUnloadDict(dict_);
    DictTest::TearDown();
  }
  LoadedDict dict_;
};

TEST_F(LoadTest, EverySectionLoadsAtItsPlace) {
  dictc::CompileOptions o;
  o.blockSize = 32;
  o.date = "02/03/26";
  // A different filler for each section (0xA7, 0xA8, 0xA9) makes a swapped slot show up below.
  for (int s = 7; s <= 9; ++s) o.rawSections[s] = std::vector<uint8_t>(40, static_cast<uint8_t>(0xA0 + s));
  o.versionSection = {0xBE, 0xEF};
  o.dataArea.assign(160, 0);
  // The data area carries a header of its own with its own block size, 16 here against 32 for the
  // dictionary. Its 160 bytes end with block 9, which covers 144 to 159.
  put16(o.dataArea.data() + kBlockSize, 16);
  put16(o.dataArea.data() + kSect1Start, 9);  // block 9 of 16 bytes: offset 144
  o.dataArea[144] = 0xDA;
  LoadAnswer a;
  ASSERT_EQ(load(compileList(kTenLemmas, o), a), kRcOk);
  const uint8_t* img = dict_.image;
  // Section 1: the first form in letter-code order is "best" (2 5 19 20).
  const uint8_t kBest[] = {2, 5, 19, 20, 0, 0};
  EXPECT_EQ(std::memcmp(at(img, kHeadSection1), kBest, sizeof kBest), 0);
  EXPECT_EQ(get16(at(img, kHeadSection1 + 1)), 10);  // section 2: ten lemma records
  const uint8_t* cats = at(img, kHeadSection1 + 2);
  // Three category rows and the row that names the paradigm to read ahead;
  // the first "VERB" in EBCDIC, type 1.
  EXPECT_EQ(get16(cats + 2), 4);
  const uint8_t kVerbRow[] = {0xE5, 0xC5, 0xD9, 0xC2, 0, 0, 0, 1};
  EXPECT_EQ(std::memcmp(cats + 8, kVerbRow, sizeof kVerbRow), 0);
  const uint8_t* endings = at(img, kHeadSection1 + 3);
  EXPECT_EQ(get16(endings), 1);
  EXPECT_EQ(endings[2], 0);
  // Eight paradigms: walk, run and see (verbs), house, cat and book (nouns
  // with an s), child, big, fast and good each with their own endings.
  EXPECT_EQ(get16(at(img, kHeadSection1 + 4)), 8);
  // Section 6 is the word section, on its mark "WRD1".
  EXPECT_EQ(std::memcmp(at(img, kHeadSection1 + 5), wordfmt::kMark, 4), 0);
  // Sections count from 1 and slots from kHeadSection1, hence the minus one: section 7 is in slot
  // kHeadSection1 + 6.
  for (int s = 7; s <= 9; ++s) EXPECT_EQ(*at(img, kHeadSection1 + s - 1), 0xA0 + s) << s;
  const uint8_t* version = at(img, kHeadVersion);
  EXPECT_EQ(std::memcmp(version, kVersionMark, 4), 0);
  // The section's own content follows six bytes, the first four of them the mark, so 0xBE stands
  // at index 6.
  EXPECT_EQ(version[6], 0xBE);
  ASSERT_NE(dict_.data, nullptr);
  EXPECT_EQ(*at(dict_.data, kHeadSection1), 0xDA);
  EXPECT_EQ(a.kind, 0);
  EXPECT_EQ(a.level, 23);
  EXPECT_EQ(a.language, 6011);
  // The comparison is exact, so it also shows that the year 26 does not set kFlagNewerLayout.
  EXPECT_EQ(a.flags, 0x20 | kFlagEntryOffset | kFlagIndexBlocks | kFlagDataArea | kFlagLoaded);
}

TEST_F(LoadTest, IndexTableNamesEntriesByLeadingCode) {
  dictc::CompileOptions o;
  o.blockSize = 16;  // one or two forms a block, many index points
  LoadAnswer a;
  ASSERT_EQ(load(compileList(kTenLemmas, o), a), kRcOk);
  const uint8_t* area = at(dict_.image, kHeadIndex);
  const uint8_t* table = at(dict_.image, kHeadIndexTable);
  uint16_t entries = get16(table);
  ASSERT_GT(entries, 10);
  EXPECT_EQ(get16(table + 2), 32);
  EXPECT_EQ(get16(area + kFirstEntry), table - area);  // the header copy names the table
  for (int c = 1; c <= 31; ++c) {
    // The words for codes 1 to 31 hold word positions in the table, and the entries begin at word
    // 32. A value of 35 therefore means entry 3, whose own word is at byte 70.
    uint16_t first = get16(table + 2 * c) - 32;
    for (uint16_t e = 0; e < entries; ++e) {
      // An entry is a 16-bit offset from the start of the image to a form; bit 7 of the byte there
      // is not part of the letter code and is masked off.
      uint8_t code = dict_.image[get16(table + 2 * (32 + e))] & 0x7F;
      // Entries before the named one must have smaller codes and the rest equal or larger ones. A
      // code without entries passes too, as it names the place where the next larger code begins.
      if (e < first) {
        EXPECT_LT(code, c);
      } else {
        EXPECT_GE(code, c);
      }
    }
  }
}

// One byte to overwrite in a good file and the answer the load must then give.
struct HeaderCase {
  const char* name;
  int offset;
  uint8_t value;
  uint16_t rc;
};

TEST_F(LoadTest, HeaderOutcomes) {
  const HeaderCase cases[] = {
      {"notice one byte off", kNoticeAt + 22, 0xF1, kRcUnknownForm},
      {"level 20", kLevelByte, 20, 125},
      {"level 24", kLevelByte, 24, 125},
      {"kind bit missing", kKindByte, 0x00, kRcUnknownForm},
      {"kind 3", kKindByte, 0x13, kRcUnknownForm},
      {"block size 15", kBlockSize + 1, 15, kRcUnknownForm},
      {"section past the file", kSect7Blocks, 0x40, kRcUnknownForm},
      {"entries past the index", kEntryCount, 0x40, kRcUnknownForm},
  };
  std::vector<uint8_t> good = compileList(kTenLemmas);
  for (const HeaderCase& c : cases) {
    // A fresh copy for each case keeps one damage from hiding behind another.
    std::vector<uint8_t> bytes = good;
    bytes[c.offset] = c.value;
    // The new high byte makes the count at least 0x4000 blocks. With start 1 and blocks of at
    // least 512 bytes the section would end beyond 8 MiB, far past this small file.
    if (c.offset == kSect7Blocks) put16(bytes.data() + kSect7Start, 1);
    if (c.offset == kBlockSize + 1) bytes[kBlockSize] = 0;  // the whole field 15, not 527
    LoadAnswer a;
    EXPECT_EQ(load(bytes, a), c.rc) << c.name;
  }
}

TEST_F(LoadTest, LevelsClearTheFieldsTheyLack) {
  dictc::CompileOptions o;
  o.level = 21;
  o.language = 4841;
  std::vector<uint8_t> bytes = compileList(kTenLemmas, o);
  put16(bytes.data() + kVersionBlock, 0x7777);  // would be damage if it were read
  LoadAnswer a;
  ASSERT_EQ(load(bytes, a), kRcOk);
  EXPECT_EQ(a.language, 4841);  // from the language index of byte 3
  EXPECT_EQ(get32(dict_.image + 4 * (kHeadSection1 + 1)), 0u);
  // The same dict_ takes the level 22 file next, so the first image has to go before that.
  NlpUnloadDict(dict_);
  o.level = 22;
  ASSERT_EQ(load(compileList(kTenLemmas, o), a), kRcOk);
  EXPECT_EQ(a.language, 4841);  // field 94
  EXPECT_EQ(get32(dict_.image + 4 * (kHeadSection1 + 1)), 0u);  // section 2 is at 100-103
}

// The first newer day is 06/17/91. The year decides before month and day, so 01/01/92 is newer,
// and two-digit years wrap: 19 counts as after 91, but 20 as before it.
TEST(LayoutDate, OlderOrNewer) {
  struct Case {
    const char* date;
    bool newer;
  } cases[] = {{"06/16/91", false}, {"06/17/91", true}, {"07/01/91", true}, {"12/31/90", false},
               {"01/01/19", true},  {"01/01/92", true}, {"01/01/20", false}, {"05/30/91", false}};
  for (const Case& c : cases) {
    uint8_t h[kHeaderSize] = {};
    // The header keeps the date in EBCDIC, where the slash is 0x61 and the digits run from 0xF0,
    // so '6' becomes 0xF6.
    for (int i = 0; i < 8; ++i) h[kBuildDate + i] = c.date[i] == '/' ? 0x61 : 0xF0 + (c.date[i] - '0');
    EXPECT_EQ(newerLayoutByDate(h), c.newer) << c.date;
  }
}

TEST_F(LoadTest, SlotFlagsFollowTheHeader) {
  // Every compiled dictionary has index entries (256), index blocks (1024)
  // and the loaded bit (2048); the content byte is the low byte.
  constexpr uint16_t kBase = kFlagEntryOffset | kFlagIndexBlocks | kFlagLoaded;
  const struct {
    const char* what;
    void (*change)(dictc::CompileOptions&);
    uint16_t flags;
  } cases[] = {
      {"plain", [](dictc::CompileOptions&) {}, kBase | 0x20},
      {"content 5", [](dictc::CompileOptions& o) { o.content = 5; }, kBase | 5},
      {"newer by date", [](dictc::CompileOptions& o) { o.date = "01/01/19"; }, kBase | 0x20 | kFlagNewerLayout},
      {"date ignored below level 23",
       [](dictc::CompileOptions& o) {
         o.date = "01/01/19";
         o.level = 21;
       },
       kBase | 0x20},
      {"data area",
       [](dictc::CompileOptions& o) {
         o.dataArea.assign(120, 0);  // its own header
         put16(o.dataArea.data() + kBlockSize, 16);
       },
       kBase | 0x20 | kFlagDataArea},
  };
  for (const auto& c : cases) {
    // New options for each case, so that a change made by one does not carry over to the next.
    dictc::CompileOptions o;
    c.change(o);
    LoadAnswer a;
    ASSERT_EQ(load(compileList(kTenLemmas, o), a), kRcOk) << c.what;
    EXPECT_EQ(a.flags, c.flags) << c.what;
    NlpUnloadDict(dict_);
  }
}

// Slash, colon and dot all become an underscore, so paths that differ only in these characters
// share one mutex.
TEST(LoadMutex, NameMakesSeparatorsAndDotsOne) {
  EXPECT_EQ(loadMutexName("/d/us.dic"), loadMutexName("/d/us_dic"));
  EXPECT_EQ(loadMutexName("a:b.c"), "\\SEM32\\a_b_c");
}

TEST_F(LoadTest, EveryTruncationAnswers9) {
  dictc::CompileOptions o;
  o.blockSize = 16;
  std::vector<uint8_t> good = compileList(kTenLemmas, o);
  // Runs from the empty file to the file short of its last byte; the full length is left out
  // because it loads.
  for (size_t n = 0; n < good.size(); ++n) {
    LoadAnswer a;
    ASSERT_EQ(load(std::vector<uint8_t>(good.begin(), good.begin() + n), a), kRcUnknownForm) << n;
    ProbeResult p;
    // The probe is held to the same answer only while the header itself is cut short.
    if (n < kHeaderSize) {
      auto ctx = std::make_unique<Context>();
      std::string path = (dir_ / "d.dic").string();
      // The size passed counts the terminating zero as well.
      EXPECT_EQ(NlpProbeDict(*ctx, path.data(), path.size() + 1, false, p), kRcUnknownForm);
    }
  }
}

TEST_F(LoadTest, RandomByteFlipsNeverReadPastTheFile) {
  dictc::CompileOptions o;
  o.blockSize = 32;
  o.dataArea.assign(120, 0);
  put16(o.dataArea.data() + kBlockSize, 16);
  std::vector<uint8_t> good = compileList(kTenLemmas, o);
  // A fixed seed repeats the same damage on each run, so a failing round can be reproduced.
  std::mt19937 random(25);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = good;
    // One to four flips a round. Odd rounds hit only the header, where a small share of random
    // positions would otherwise fall, and even rounds hit the whole file. The mask is 1 to 255,
    // never 0, so a flip always changes its byte.
    for (int flips = 1 + round % 4; flips > 0; --flips)
      bytes[random() % (round % 2 ? kHeaderSize : bytes.size())] ^= static_cast<uint8_t>(1 + random() % 255);
    LoadAnswer a;
    uint16_t rc = load(bytes, a);
    // A flip can land in bytes whose value the loader accepts, so success is allowed beside the
    // two refusals.
    EXPECT_TRUE(rc == kRcOk || rc == kRcUnknownForm || rc == 125) << rc;
    NlpUnloadDict(dict_);
  }
}

}  // namespace
}  // namespace qvx::lex::test
