// The cross-reference data: difference and occurrence forms worked out by
// hand, filler entries, case and lemma attribution, and where the directory
// goes once it outgrows the header record.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "xgptr.h"
#include "xref/bldxref.h"
#include "xref/occurrences.h"
#include "qvx/codepage/codepage.h"
#include "xref/xrefcode.h"

namespace qvx::bookidx {
namespace {

using xref::Bytes;

// The cases stand on both sides of each change of form. 239 is the last one-byte value. 3327 is
// 0xCFF and still fits behind the 0xF nibble, but 3328 (0xD00) would begin with 0xFD, the escape
// byte, so it is written as the escape and a remainder of 0.
TEST(XrefDifferences, OneTwoAndEscapedForms) {
  const struct {
    uint32_t difference;
    Bytes bytes;
  } cases[] = {
      {1, {0x01}},
      {239, {0xEF}},
      {240, {0xF0, 0xF0}},
      {3327, {0xFC, 0xFF}},
      {3328, {0xFD, 0x00}},
      {4999, {0xFD, 0xF6, 0x87}},  // 3328 off, 1671 left
      {6656, {0xFD, 0xFD, 0x00}},
  };
  for (const auto& c : cases) {
    Bytes out;
    xref::putDifference(out, c.difference);
    EXPECT_EQ(out, c.bytes) << c.difference;
  }
}

std::vector<uint16_t> firstRecords(uint16_t count) {
  std::vector<uint16_t> records;
  for (uint16_t r = 1; r <= count; ++r) records.push_back(r);
  return records;
}

TEST(XrefForms, TheCountSelectsTheFormAtEightyRecords) {
  // n = 80: n/8 = 10. Below 10 sparse, above 70 dense, else a bitmap of 11 bytes.
  Bytes all = xref::occurrenceData(firstRecords(80), 80);
  // A dense form lists the missing records; with none missing the mark stands alone.
  EXPECT_EQ(all, Bytes{0xFE});
  // 71 is the first count above 70. The missing records are written as differences: 72 from the
  // start, then eight steps of 1 up to 80.
  Bytes most = xref::occurrenceData(firstRecords(71), 80);  // 72 .. 80 missing
  EXPECT_EQ(most, (Bytes{0xFE, 72, 1, 1, 1, 1, 1, 1, 1, 1}));
  Bytes nine = xref::occurrenceData(firstRecords(9), 80);
  EXPECT_EQ(nine, (Bytes{1, 1, 1, 1, 1, 1, 1, 1, 1}));
  // The bitmap has a bit for the unused record 0, so 80 records need 80 / 8 + 1 = 11 bytes, and
  // the mark makes 12.
  Bytes ten = xref::occurrenceData(firstRecords(10), 80);
  ASSERT_EQ(ten.size(), 12u);
  EXPECT_EQ(ten[0], 0xFF);
  EXPECT_EQ(ten[1], 0x7F);  // records 1-7
  EXPECT_EQ(ten[2], 0xE0);  // records 8-10
  std::vector<uint16_t> even;
  for (uint16_t r = 2; r <= 80; r += 2) even.push_back(r);
  Bytes forty = xref::occurrenceData(even, 80);
  ASSERT_EQ(forty.size(), 12u);
  EXPECT_EQ(forty[0], 0xFF);
  EXPECT_EQ(forty[1], 0x2A);  // records 2, 4, 6 (there is no record 0)
  for (size_t i = 2; i < 11; ++i) EXPECT_EQ(forty[i], 0xAA) << i;
  EXPECT_EQ(forty[11], 0x80);  // record 80
}

TEST(XrefForms, FarApartRecordsOfALargerBook) {
  // Two records are far below 6000 / 8 = 750, so the form is sparse: a step of 1, then 4999 in its
  // escaped form.
  EXPECT_EQ(xref::occurrenceData(std::vector<uint16_t>{1, 5000}, 6000), (Bytes{0x01, 0xFD, 0xF6, 0x87}));
}

TEST(XrefEntries, AGapOfWordsIsBridgedByFillers) {
  Bytes out;
  ASSERT_TRUE(xref::appendEntry(out, 10000, {0x05}));
  // 10000 = 2 x 4095 + 1810 (0x712)
  Bytes expected{0x04, 0xFF, 0xFF, 0x00, 0xFF, 0x04, 0xFF, 0xFF, 0x00, 0xFF, 0x03, 0xF7, 0x12, 0x05};
  EXPECT_EQ(out, expected);
  Bytes exact;
  // 4095 is the largest step that fits in twelve bits, so this entry needs no filler. Its length
  // byte 3 counts the two step bytes and the one data byte.
  ASSERT_TRUE(xref::appendEntry(exact, 4095, {0x05}));
  EXPECT_EQ(exact, (Bytes{0x03, 0xFF, 0xFF, 0x05}));
}

TEST(XrefEntries, BlocksStartWithStepZeroAndTheDirectoryNamesTheirWord) {
  std::vector<Bytes> blocks;
  xref::DataBlocks data(0x1000, [&](const unsigned char* b) { blocks.emplace_back(b, b + 4096); });
  Bytes big(2100, 0x01);
  ASSERT_TRUE(data.add(3, {0x07}));
  ASSERT_TRUE(data.add(9, big));
  ASSERT_TRUE(data.add(12, big));  // no room left: a second block
  data.finish();
  ASSERT_EQ(blocks.size(), 2u);
  const Bytes& first = blocks[0];
  EXPECT_EQ(first[0], 0x00);
  EXPECT_EQ(first[1], 0x01);
  // Block header 4, the entry for word 3 with 3 bytes, then a two-byte length, a step byte and
  // 2100 data bytes: 2110 in all. Another 2103 bytes would reach 4213, past the block's 4096.
  EXPECT_EQ(book::get16(&first[2]), 4 + 3 + 2 + 1 + 2100);
  // The first entry has step 0 although its word is 3, because the directory names that word. The
  // next step is 9 - 3 = 6, and its length 2101 (0x835) is written as 0xF8 0x35.
  EXPECT_EQ((Bytes{first.begin() + 4, first.begin() + 11}), (Bytes{0x02, 0x00, 0x07, 0xF8, 0x35, 0x06, 0x01}));
  EXPECT_EQ(blocks[1][4], 0xF8);  // 2101 bytes: step 0 and the data
  EXPECT_EQ(blocks[1][6], 0x00);
  ASSERT_EQ(data.directory().size(), 2u);
  EXPECT_EQ(data.directory()[1].block, 2u);
  EXPECT_EQ(data.directory()[1].wordCode, 0x1000u + 12);
  // An entry takes five bytes: the block number, counted on from the 40 blocks before the data,
  // the word code, and a 0.
  EXPECT_EQ(xref::directoryBytes(data.directory(), 40), (Bytes{0, 41, 0x10, 0x03, 0, 0, 42, 0x10, 0x0C, 0}));
}

TEST(XrefEntries, AnEntryLargerThanADataBlockIsRefused) {
  xref::DataBlocks data(0, [](const unsigned char*) {});
  EXPECT_FALSE(data.add(1, Bytes(4093, 0x01)));
  // Exactly fills the 4092 bytes behind the block's header. It also shows that the refused entry
  // before it leaves the builder usable.
  EXPECT_TRUE(data.add(1, Bytes(4089, 0x01)));  // 2-byte length, step 0: 4092 bytes
}

// Index-ordered texts in EBCDIC.
std::vector<std::string> ebcdic(std::vector<std::string> words) {
  const unsigned char* tr = codepage::ebcdicTable(850);
  for (std::string& w : words)
    for (char& c : w) c = static_cast<char>(tr[static_cast<unsigned char>(c)]);
  return words;
}

// The pointers lead into the strings' own buffers, so the vector passed in must outlive them and
// stay unchanged.
std::vector<const unsigned char*> pointers(const std::vector<std::string>& texts) {
  std::vector<const unsigned char*> out;
  for (const std::string& t : texts) out.push_back(reinterpret_cast<const unsigned char*>(t.c_str()));
  return out;
}

// A span has no equality operator; a vector can be compared and printed by the checks.
std::vector<uint16_t> listOf(std::span<const uint16_t> records) {
  return {records.begin(), records.end()};
}

TEST(XrefOccurrences, CaseVariantsAndLemmasTakeTheWordsPlace) {
  // index order: case variants together, small letters first
  const auto texts = ebcdic({" ", "ci", "run", "running", "Running", "word", "Word", "WORD", "x"});
  // The enumerators serve as index numbers, so their order must match the texts above.
  enum { kBlank, kCi, kRun, kRunning, kRunningCap, kWord, kWordCap, kWordUpper, kX };
  xref::Occurrences occurrences(pointers(texts), {{kRunning, kRun}});
  // "Running" is first taken as its case variant "running" and from there as the lemma "run", so
  // record 1 ends up under "run".
  occurrences.line({kBlank, kRunningCap, kBlank, kWordCap}, 1);
  occurrences.line({kBlank, kWordUpper, kWord}, 2);
  occurrences.line({kCi, kX, kWord}, 3);  // not indexed
  occurrences.line({kBlank, kRunning}, 4);
  EXPECT_EQ(listOf(occurrences.of(kRun)), (std::vector<uint16_t>{1, 4}));
  EXPECT_TRUE(occurrences.of(kRunning).empty());
  EXPECT_TRUE(occurrences.of(kRunningCap).empty());
  // Record 2 holds both "WORD" and "word" but is listed once. Record 3 is missing because its line
  // starts with "ci".
  EXPECT_EQ(listOf(occurrences.of(kWord)), (std::vector<uint16_t>{1, 2}));
  EXPECT_TRUE(occurrences.of(kWordCap).empty());
  EXPECT_TRUE(occurrences.of(kX).empty());
  // The blank stands in three indexed lines and still gets no records.
  EXPECT_TRUE(occurrences.of(kBlank).empty());
}

TEST(XrefOccurrences, AFifthLemmaIsDropped) {
  std::vector<std::string> withBlank = ebcdic({" ", "a", "b", "c", "d", "e", "f"});
  // The lemmas are taken in the order of the pairs, so the one left out is word 5.
  xref::Occurrences lined(pointers(withBlank), {{6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}});
  lined.line({0, 6}, 7);
  for (uint32_t lemma = 1; lemma <= 4; ++lemma) EXPECT_EQ(listOf(lined.of(lemma)), std::vector<uint16_t>{7});
  EXPECT_TRUE(lined.of(5).empty());
}

// Holds the work record together with the results, because the directory blocks that a test reads
// through xrf_cblk belong to it.
struct Placed {
  int32_t code = 0;
  std::vector<unsigned char> first = std::vector<unsigned char>(4096, 0);
  XgPtr xg = newXG();
};

Placed place(size_t entries) {
  Placed p;
  std::vector<xref::DirEntry> directory;
  // Data blocks are numbered from 1. With the 9 blocks passed below, entry i names block i + 10 of
  // the book.
  for (size_t i = 0; i < entries; ++i) directory.push_back({static_cast<uint32_t>(i + 1), 0x2000});
  try {
    bldputdirectory(directory, 9, p.first.data(), *p.xg);
  } catch (const StageExit& e) {
    p.code = e.code();
  }
  return p;
}

TEST(XrefDirectory, AHundredEntriesStayInTheHeaderMoreMoveIntoBlocks) {
  Placed hundred = place(100);
  EXPECT_EQ(hundred.xg->xrf_blks, 0);
  EXPECT_EQ(book::get16(&hundred.first[2204]), 100);
  EXPECT_EQ(book::get16(&hundred.first[2208]), 10);  // data block 1 after 9 blocks
  EXPECT_EQ(book::get16(&hundred.first[2208 + 99 * 5]), 109);

  // A directory block has a two-byte count and room for 818 entries of five bytes, 4092 bytes in
  // all. 919 entries therefore fill one block and put 101 into a second, while the header still
  // gives the total.
  Placed more = place(101 + 818);
  ASSERT_EQ(more.code, 0);
  ASSERT_EQ(more.xg->xrf_blks, 2);
  EXPECT_EQ(book::get16(&more.first[2204]), 919);
  EXPECT_EQ(book::get16(&more.first[2208]), 0);  // nothing left in the header
  const unsigned char* block0 = more.xg->xrf_cblk[0];
  const unsigned char* block1 = more.xg->xrf_cblk[1];
  EXPECT_EQ(book::get16(block0), 818);
  EXPECT_EQ(book::get16(block0 + 2), 10);
  EXPECT_EQ(book::get16(block0 + 2 + 817 * 5), 827);
  EXPECT_EQ(book::get16(block1), 101);
  EXPECT_EQ(book::get16(block1 + 2), 828);
  EXPECT_EQ(book::get16(block1 + 2 + 2), 0x2000);

  // Twenty full blocks, 16360 entries, are the limit; one more ends the build.
  EXPECT_EQ(place(20 * 818).code, 0);
  EXPECT_EQ(place(20 * 818 + 1).code, BLDX_LIMIT);
}


// The occurrence data of any list, in any of its three forms, stays within
// the room the phase gives it and reads back as the list.
TEST(XrefForms, EveryListReadsBackWithinItsRoom) {
  // Reads the three forms back: differences (0xFD adds 3328, a length form
  // ends one), 0xFE and the records left out, 0xFF and a bitmap.
  const auto readBack = [](const Bytes& data, uint32_t n) {
    std::vector<uint16_t> out;
    if (!data.empty() && data[0] == xref::kBitmapMark) {
      // Record r is bit r % 8, counted from the high end, of byte r / 8 behind the mark: record 10
      // is 0x20 in the second bitmap byte.
      for (uint32_t r = 1; r <= n; ++r)
        if (data[1 + r / 8] & (0x80 >> (r % 8))) out.push_back(static_cast<uint16_t>(r));
      return out;
    }
    const bool dense = !data.empty() && data[0] == xref::kDenseMark;
    std::vector<uint16_t> listed;
    uint32_t record = 0, step = 0;
    for (size_t i = dense ? 1 : 0; i < data.size();) {
      // This test must come before the two-byte one, since 0xFD would also pass as the start of a
      // two-byte form. For 0xFD 0xF6 0x87 the step grows to 3328 here and to 4999 with the next
      // form.
      if (data[i] == xref::kBigStep) {
        step += xref::kBigStepValue;
        ++i;
        continue;
      }
      const bool two = data[i] >= book::kOneByteLengthBound;
      step += two ? (book::get16(&data[i]) & 0x0FFF) : data[i];
      i += two ? 2 : 1;
      record += step;
      step = 0;
      listed.push_back(static_cast<uint16_t>(record));
    }
    if (!dense) return listed;
    // The listed records ascend, so one cursor is enough to skip them. With n = 80 and 72 to 80
    // listed, the result is 1 to 71.
    for (uint32_t r = 1, k = 0; r <= n; ++r) {
      if (k < listed.size() && listed[k] == r) {
        ++k;
        continue;
      }
      out.push_back(static_cast<uint16_t>(r));
    }
    return out;
  };
  // The fixed seed gives the same lists in every run, so a failing round can be repeated.
  std::mt19937 random(5);
  for (int round = 0; round < 400; ++round) {
    const uint32_t n = 1 + random() % (round < 200 ? 300 : 60000);
    // With 1 the list is full, or empty when inverted. With 9 about a ninth of the records is
    // listed or left out, less than the eighth at which the bitmap takes over, so the sparse and
    // dense forms come up too.
    const uint32_t every = 1 + random() % 9;  // 1 in `every` records, or all but
    const bool inverse = random() % 2 == 0;
    std::vector<uint16_t> list;
    for (uint32_t r = 1; r <= n; ++r)
      if ((random() % every == 0) != inverse) list.push_back(static_cast<uint16_t>(r));
    // The eight extra bytes are a guard: a write just past the promised room changes the first of
    // them, which is checked below.
    Bytes room(xref::occurrenceRoom(n) + 8, 0xAA);
    const size_t size = xref::occurrenceData(list, n, room.data());
    ASSERT_LE(size, xref::occurrenceRoom(n)) << "n " << n << ", " << list.size() << " records";
    ASSERT_EQ(room[xref::occurrenceRoom(n)], 0xAA);
    EXPECT_EQ(readBack(Bytes(room.begin(), room.begin() + static_cast<long>(size)), n), list)
        << "n " << n << ", " << list.size() << " records";
  }
}

}  // namespace
}  // namespace qvx::bookidx
