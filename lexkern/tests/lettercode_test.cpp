// The letter code's tables and word operations, and the dictionary stream
// readers.
#include "qvx/lexkern/lettercode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qvx/lexkern/dictstream.h"
#include "qvx/lexkern/fileserv.h"

namespace qvx::lex {
namespace {

// Checks the letter code from single codes up to whole dictionary blocks. Sample rows and a round
// trip over the codes cover the mapping tables, and short words cover case, number and packing
// operations. The stream readers are then fed byte arrays, where a number may start in the middle
// of a byte, and finally a small block file. A stream has to be opened on memory or loaded with a
// block before it is read; it carries its position, its block number and the exhausted flag from
// one read to the next.
TEST(LetterCode, TableSamples) {
  struct Row {
    uint8_t code, small, capital, cls, bucket, shiftA, shiftB;
  };
  // Where a small letter has a capital, the two are 128 apart, as 1 and 129 or 81 and 209. Codes
  // 57, 58 and 62 map to themselves in both directions although their class is 4 or 8, as for
  // paired letters.
  const Row rows[] = {
      // code small capital class bucket A B
      {1, 1, 129, 4, 1, 1, 1},          {2, 2, 130, 8, 2, 2, 2},
      {29, 29, 157, 4, 1, 1, 1},        {36, 36, 164, 4, 5, 5, 5},
      {45, 45, 173, 4, 1, 45, 45},      {57, 57, 57, 4, 9, 57, 57},
      {58, 58, 58, 8, 19, 58, 58},      {62, 62, 62, 8, 30, 62, 62},
      {64, 64, 64, 1, 29, 64, 64},      {81, 81, 209, 4, 30, 81, 106},
      {106, 106, 234, 4, 30, 81, 106},  {120, 120, 248, 4, 30, 109, 120},
      {129, 1, 129, 4, 2, 1, 1},        {162, 34, 162, 4, 3, 34, 34},
      {164, 36, 164, 4, 5, 5, 5},       {191, 191, 191, 1, 4, 63, 63},
      {209, 81, 209, 4, 18, 106, 81},   {215, 87, 215, 4, 24, 108, 86},
      {227, 99, 227, 1, 4, 99, 99},     {251, 123, 251, 4, 28, 121, 123},
      {128, 128, 128, 1, 1, 0, 0},      {0, 0, 0, 1, 30, 0, 0}};
  for (const Row& r : rows) {
    // The cast makes a failing row print its code as a number; a uint8_t would be printed as a
    // character.
    EXPECT_EQ(kSmallMap[r.code], r.small) << int(r.code);
    EXPECT_EQ(kCapitalMap[r.code], r.capital) << int(r.code);
    EXPECT_EQ(kLetterClass[r.code], r.cls) << int(r.code);
    EXPECT_EQ(kCacheBucket[r.code], r.bucket) << int(r.code);
    EXPECT_EQ(kShiftMapA[r.code], r.shiftA) << int(r.code);
    EXPECT_EQ(kShiftMapB[r.code], r.shiftB) << int(r.code);
  }
}

TEST(LetterCode, SmallAndCapitalMapsArePairs) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int c = 0; c < 256; ++c) {
    auto code = static_cast<uint8_t>(c);
    // Codes without a partner are left out by the two predicates, so the round trip is asked only
    // of real pairs.
    if (isSmallWithCapital(code)) {
      EXPECT_EQ(kSmallMap[kCapitalMap[code]], code) << c;
    }
    if (isCapital(code)) {
      EXPECT_EQ(kCapitalMap[kSmallMap[code]], code) << c;
    }
  }
}

TEST(LetterCode, ClassifyAndNumbers) {
  const uint8_t word[] = {129, 2, 131};  // "AbC"
  WordCase wc = classifyWord(word, 3);
  EXPECT_TRUE(wc.capitalFirst);
  EXPECT_TRUE(wc.capitalLater);
  EXPECT_TRUE(wc.smallPresent);
  const uint8_t strasse[] = {147, 148, 146, 129, 58, 133};  // "STRAßE": ß has no capital
  EXPECT_FALSE(classifyWord(strasse, sizeof strasse).smallPresent);
  // The same code 58 is present here, but code 21 is a small letter that has a capital, and that
  // sets smallPresent.
  const uint8_t fuss[] = {134, 21, 58};  // "Fuß"
  EXPECT_TRUE(classifyWord(fuss, sizeof fuss).smallPresent);
  // Digits are coded from 64 for 0, so 65, 66, 64 read as 120; the letter code 1 ends the number.
  // With a letter in front, as in the next word, the result is 0.
  const uint8_t digits[] = {65, 66, 64, 1, 0};  // "120a"
  EXPECT_EQ(numberFromDigits(digits), 120);
  const uint8_t letterFirst[] = {1, 65, 0};
  EXPECT_EQ(numberFromDigits(letterFirst), 0);
}

TEST(LetterCode, PackAndUnpack) {
  const uint8_t codes[] = {1, 2, 3};
  // The 0xEE fill tells written bytes from untouched ones, so a 0x00 found in the second byte must
  // have been stored by packWord.
  uint8_t packed[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(packWord(codes, 3, packed), 2u);
  EXPECT_EQ(packed[0], 0x10);
  EXPECT_EQ(packed[1], 0x00);
  EXPECT_EQ(packWord(codes, 0, packed), 0u);
  uint8_t out[65];
  size_t n = 0;
  // The length given is in bytes, not codes: one packed byte yields two codes, and the third code
  // is left out.
  EXPECT_EQ(unpackWord(packed, 1, out, &n), 73);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 2);

  const uint8_t four[] = {3, 4, 5, 16};
  EXPECT_EQ(packWord(four, 4, packed), 3u);
  EXPECT_EQ(packed[0], 0x32);
  EXPECT_EQ(packed[1], 0x4F);
  EXPECT_EQ(unpackWord(packed, 2, out, &n), 73);
  EXPECT_EQ(std::vector<uint8_t>(out, out + n), std::vector<uint8_t>({3, 4, 5, 16}));

  std::vector<uint8_t> longWord(19, 0x11);  // 38 codes
  EXPECT_EQ(unpackWord(longWord.data(), longWord.size(), out, &n), 87);
  // Forty bytes would unpack to 80 codes; the limit of 64 keeps the result inside the 65 bytes of
  // out.
  std::vector<uint8_t> tooLong(40, 0x11);  // stops at 64
  unpackWord(tooLong.data(), tooLong.size(), out, &n);
  EXPECT_EQ(n, 64u);
}

TEST(DictStream, DecodeTable) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t value;
  };
  // A nibble of 15 adds 15 and goes on to the next one, and a smaller nibble ends the number: 15 +
  // 15 + 3 = 33. With four 15s and no end, the sum so far, 60, is returned.
  const Case numbers[] = {
      {"15 15 3", {0xFF, 0x30}, 33},
      {"0", {0x00}, 0},
      {"14", {0xE0}, 14},
      {"endless 15s stop at the end", {0xFF, 0xFF}, 60},
  };
  for (const Case& c : numbers) {
    DictStream s;
    openMemoryStream(s, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(readNibbleNumber(s), c.value) << c.what;
  }
  uint8_t table[30];
  // Entry i holds 100 + i, so an output shows which entry was used: nibble 3 gives 103, and 15 2
  // gives entry 17, hence 117. After 15 15, the nibbles 8 1 come out as 129, which is also the
  // value of 0x81.
  for (int i = 0; i < 30; ++i) table[i] = static_cast<uint8_t>(100 + i);
  const std::vector<uint8_t> letters = {0x3F, 0x2F, 0xF8, 0x10};  // 3 | 15 2 | 15 15 8 1 | 0
  DictStream s;
  openMemoryStream(s, letters.data(), letters.size());
  uint8_t out[4];
  readLetters(s, 4, table, out);
  EXPECT_EQ(out[0], 103);
  EXPECT_EQ(out[1], 117);
  EXPECT_EQ(out[2], 129);
  EXPECT_EQ(out[3], 100);
  // The four letters use exactly the eight nibbles given; reaching the end does not set the flag,
  // only wanting more does.
  EXPECT_FALSE(s.exhausted);

  const std::vector<uint8_t> bytes = {0x0F, 0xF1, 0x20};  // half: 0xFF, 0x12
  openMemoryStream(s, bytes.data(), bytes.size());
  EXPECT_EQ(readNibble(s), 0);
  // A byte of 0xFF adds 255 and goes on, here across byte borders after the odd nibble: 255 + 18 =
  // 273.
  EXPECT_EQ(readByteNumber(s), 255u + 0x12);
  const std::vector<uint8_t> corrupt = {0xFF, 0xFF, 0xFF};
  openMemoryStream(s, corrupt.data(), corrupt.size());
  EXPECT_EQ(readByteNumber(s), 3u * 255);
  EXPECT_TRUE(s.exhausted);
}

// A byte number of one byte, on and off the byte grid, well inside the
// stream and at its end: the value, and the stream going on with the nibble
// after it; one cut short by the end is 0.
TEST(DictStream, OneByteNumbers) {
  const std::vector<uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A};
  struct Case {
    const char* what;
    size_t skip;  // nibbles read before the number
    uint32_t value;
    bool exhausted;
  };
  const Case cases[] = {
      {"on the grid", 0, 0x12, false},
      {"off the grid", 1, 0x23, false},
      {"off the grid, four bytes left", 3, 0x45, false},
      {"on the grid, two bytes left", 6, 0x78, false},
      {"on the grid at the end", 8, 0x9A, false},
      {"cut short off the grid", 9, 0, true},
  };
  for (const Case& c : cases) {
    DictStream s;
    openMemoryStream(s, bytes.data(), bytes.size());
    for (size_t i = 0; i < c.skip; ++i) readNibble(s);
    EXPECT_EQ(readByteNumber(s), c.value) << c.what;
    EXPECT_EQ(s.exhausted, c.exhausted) << c.what;
    // The check needs a nibble after the number, so a number that ends the stream is left out.
    // With skip 3 the number takes nibbles 3 and 4, giving 0x45, and the next is nibble 5, the low
    // half of 0x56.
    if (!c.exhausted && c.skip + 2 < 2 * bytes.size()) {
      const uint8_t next = bytes[(c.skip + 2) / 2];
      EXPECT_EQ(readNibble(s), (c.skip % 2) ? next & 0x0F : next >> 4) << c.what;
    }
  }
}

// Profile 2's byte numbers are six nibbles, read on and off the byte grid
// and up to the stream's end; one cut short by the end is 0.
TEST(DictStream, WideByteNumbers) {
  const std::vector<uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
  struct Case {
    const char* what;
    size_t skip;     // nibbles read before the number
    size_t length;   // stream bytes
    uint32_t value;
    bool exhausted;
  };
  const Case cases[] = {
      {"on the grid", 0, 7, 0x123456, false},
      {"off the grid", 1, 7, 0x234567, false},
      {"on the grid at the end", 8, 7, 0x9ABCDE, false},
      {"off the grid at the end", 7, 7, 0x89ABCD, false},
      {"cut short on the grid", 10, 7, 0, true},
      {"cut short off the grid", 9, 7, 0, true},
  };
  for (const Case& c : cases) {
    DictStream s;
    openMemoryStream(s, bytes.data(), c.length);
    // The flag widens readByteNumber from two nibbles to six; readNibble still moves by one, so
    // skip counts as in the test before.
    s.wideNumbers = true;
    for (size_t i = 0; i < c.skip; ++i) readNibble(s);
    EXPECT_EQ(readByteNumber(s), c.value) << c.what;
    EXPECT_EQ(s.exhausted, c.exhausted) << c.what;
    if (!c.exhausted && c.skip + 6 < 2 * c.length) {
      // The stream goes on with the nibble after the number.
      const uint8_t next = bytes[(c.skip + 6) / 2];
      EXPECT_EQ(readNibble(s), (c.skip % 2) ? next & 0x0F : next >> 4) << c.what;
    }
  }
}

// Gives each test a fresh four-block file and the DictBlocks that describes it. The block size
// times the block count, 8 * 4, has to match the 32 bytes written, and buffer_ has to hold one
// whole block.
class BlockStream : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "lexstream-" + std::to_string(getpid());
    // Four blocks of 8 bytes; the first two bytes of a block are no data.
    const uint8_t file[32] = {
        0, 0, 0, 0, 0, 0, 0, 0,                 // block 0 (the header)
        0, 0, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F,  // block 1
        0, 0, 0xF2, 0x00, 0, 0, 0, 0,             // block 2
        0, 0, 0x77, 0, 0, 0, 0, 0};               // block 3
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    std::fwrite(file, 1, sizeof file, f);
    std::fclose(f);
    uint16_t rc;
    dict_.fd = NlpFileOpen(path_.c_str(), 1, &rc);
    dict_.blockSize = 8;
    dict_.fileBlocks = 4;
  }
  void TearDown() override {
    NlpFileClose(dict_.fd);
    std::remove(path_.c_str());
  }
  std::string path_;
  DictBlocks dict_;
  uint8_t buffer_[8];
};

TEST_F(BlockStream, NumberEndingAtTheBlockEndLoadsNoBlockYet) {
  DictStream s;
  uint32_t block = 0;
  // The block number is passed by reference and moved on before loading, so starting from 0 loads
  // block 1 and passes over the header.
  ASSERT_EQ(nextDictBlock(s, block, dict_, buffer_), 73);
  EXPECT_EQ(block, 1u);
  // Block 1 holds 12 data nibbles, eleven 1s and a final 15. The 15 asks for more, so the next
  // number runs on into block 2 and makes 15 + 15 + 2 = 32.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(readNibbleNumber(s), 1u);
  EXPECT_EQ(readNibbleNumber(s), 15u + 0xF + 2);  // 15 | 15 in the next block | 2
  EXPECT_EQ(s.block, 2u);

  openMemoryStream(s, nullptr, 0);
  block = 0;
  ASSERT_EQ(nextDictBlock(s, block, dict_, buffer_), 73);
  for (int i = 0; i < 11; ++i) readNibbleNumber(s);
  EXPECT_EQ(readNibble(s), 15);  // the last nibble of block 1
  EXPECT_EQ(s.remaining, 0u);
  EXPECT_EQ(s.block, 1u);  // not loaded before the next nibble is wanted
  EXPECT_EQ(readNibble(s), 15);
  EXPECT_EQ(s.block, 2u);
  EXPECT_TRUE(s.newBlock);
}

TEST_F(BlockStream, StopsAtTheEndOfTheFile) {
  DictStream s;
  uint32_t block = 2;
  ASSERT_EQ(nextDictBlock(s, block, dict_, buffer_), 73);
  EXPECT_EQ(readNibbleNumber(s), 7u);
  // Block 3 has 11 nibbles left after the first 7, so twenty reads run past it. With fileBlocks at
  // 4 there is no block 4 to load, and the stream stays on block 3.
  for (int i = 0; i < 20; ++i) readNibbleNumber(s);
  EXPECT_TRUE(s.exhausted);
  EXPECT_EQ(s.block, 3u);
}

TEST_F(BlockStream, MorphologyBlocksFromPreloadOrFile) {
  const uint8_t preloaded[16] = {0xA0, 0, 0, 0, 0, 0, 0, 0, 0xB0};
  dict_.preloaded = preloaded;
  // The preloaded area stands for blocks 2 and 3, so block 3 starts at its byte 8, the 0xB0.
  dict_.preloadFirst = 2;
  dict_.preloadCount = 2;
  DictStream s;
  ASSERT_EQ(readDictBlock(s, 3, 8, true, dict_, buffer_), 73);
  EXPECT_EQ(readNibble(s), 0xB);  // from the preloaded area
  ASSERT_EQ(readDictBlock(s, 3, 8, false, dict_, buffer_), 73);
  EXPECT_EQ(readNibble(s), 0);  // from the file: the block's first byte
  EXPECT_EQ(readNibbleNumber(s), 0u);
  // Two nibbles used up one of the 8 bytes. The block's first two bytes count as data here, while
  // nextDictBlock skips them.
  EXPECT_EQ(s.remaining, 7u);
}

}  // namespace
}  // namespace qvx::lex
