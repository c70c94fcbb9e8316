// The base-form reference records, read from hand-built nibble streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "morph/morph.h"

namespace qvx::lex::test {
namespace {

struct RecordCase {
  const char* name;
  std::vector<uint8_t> bytes;
  uint32_t first, wanted;
  int subNumber;
  std::vector<uint32_t> numbers;  // empty: the record is not found
};

std::vector<uint32_t> read(const RecordCase& c) {
  DictStream s;
  openMemoryStream(s, c.bytes.data(), c.bytes.size());
  std::vector<BaseRef> refs;
  if (!readReferenceRecord(s, c.first, c.wanted, c.subNumber, refs)) return {};
  std::vector<uint32_t> numbers;
  for (const BaseRef& r : refs) numbers.push_back(r.number);
  return numbers;
}

TEST(ReferenceRecords, HandBuiltStreams) {
  const RecordCase cases[] = {
      // code 1 (value 1: reference 2), head 0
      {"one reference", {0x10}, 0, 0, -1, {2}},
      // code 9 (value 1, more), code 2 (value 2), head 0: references 2, 3
      {"two references", {0x92, 0x00}, 0, 0, -1, {2, 3}},
      // code 3 + nibble 5: value 8, reference 9
      {"value past three", {0x35, 0x00}, 0, 0, -1, {9}},
      // code 9 (reference 2, more), code 3, nibble 15, then a byte number that
      // starts at a half byte (0, A): 3 + 15 + 10 = 28, reference 29
      {"byte number at a half byte", {0x93, 0xF0, 0xA0}, 0, 0, -1, {2, 29}},
      // code 3, 15, byte number 255 + 2: value 275
      {"byte number of two bytes", {0x3F, 0xFF, 0x02, 0x00}, 0, 0, -1, {276}},
      // second records: entry 0 -> ref 1 (code 0, head 0), entry 1 -> ref 2
      {"second entry", {0x00, 0x10}, 0, 1, -1, {2}},
      // a run: ref 3 (code 2), head 12 (n = 0: two entries), head 0; then ref 1
      {"run covers two entries", {0x2C, 0x00, 0x00}, 5, 6, -1, {3}},
      {"entry after the run", {0x2C, 0x00, 0x00}, 5, 7, -1, {1}},
      // run with n = 3 + nibble 2: seven entries
      {"long run", {0x2F, 0x20, 0x00}, 0, 6, -1, {3}},
      // a sub-list (head 8: own list, replaces the defaults) with ref 5 (code 3, nibble 1)
      {"sub-list replaces", {0x08, 0x31, 0x00}, 0, 0, 0, {5}},
      {"no sub-number: defaults", {0x08, 0x31, 0x00}, 0, 0, -1, {1}},
      {"sub-number past the lists: defaults", {0x08, 0x31, 0x00}, 0, 0, 3, {1}},
      // head 4 (a list that keeps the defaults): ref 5, then the default ref 1
      {"sub-list adds", {0x04, 0x31, 0x00}, 0, 0, 0, {5, 1}},
      // head 7: size given (nibble 2: sub-numbers 0-1), a list that keeps the
      // defaults (code 1: ref 2), more lists; head 8: an own list (code 2: ref 3)
      {"sized sub-lists, the second", {0x07, 0x21, 0x82}, 0, 0, 2, {3}},
      {"sized sub-lists, the first", {0x07, 0x21, 0x82}, 0, 0, 1, {2, 1}},
      // second value (code 4 | 1): nibble number 7 follows
      {"second value", {0x57, 0x00}, 0, 0, -1, {2}},
      {"stream ends inside the record", {0x3F, 0xFF}, 0, 0, -1, {}},
      {"entry before the block's first", {0x10}, 4, 2, -1, {}},
      {"entry past the stream", {0x10}, 0, 3, -1, {}},
  };
  for (const RecordCase& c : cases) EXPECT_EQ(read(c), c.numbers) << c.name;
}

TEST(ReferenceRecords, DefaultListCarriesFlagOneAndSecondValues) {
  const uint8_t bytes[] = {0xD7, 0x00, 0x00};  // code 13: value 1, second value, more; 7; code 0; head 0
  DictStream s;
  openMemoryStream(s, bytes, sizeof bytes);
  std::vector<BaseRef> refs;
  ASSERT_TRUE(readReferenceRecord(s, 0, 0, -1, refs));
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].number, 2u);
  EXPECT_EQ(refs[0].second, 7u);
  EXPECT_EQ(refs[0].flag, 1);
  EXPECT_EQ(refs[1].number, 1u);
}

TEST(ReferenceRecords, AnEndlessListIsDamageNotAnOverrun) {
  std::vector<uint8_t> bytes(2000, 0x88);  // every code says "another follows"
  DictStream s;
  openMemoryStream(s, bytes.data(), bytes.size());
  std::vector<BaseRef> refs;
  EXPECT_FALSE(readReferenceRecord(s, 0, 0, -1, refs));
}

// The value records: "*v" for one list that every reference shares, lists
// per reference as "a,b|c", "-" when the record is not read.
std::string values(std::vector<uint8_t> bytes, uint32_t first, uint32_t wanted, int subNumber) {
  DictStream s;
  openMemoryStream(s, bytes.data(), bytes.size());
  EntryValues v;
  if (!readValueRecord(s, first, wanted, subNumber, v)) return "-";
  auto list = [](const RefValues& r) {
    std::string t;
    for (size_t i = 0; i < r.count; ++i) t += (i ? "," : "") + std::to_string(r.values[i]);
    return t;
  };
  if (v.shared) return "*" + list(v.all);
  std::string t;
  for (size_t i = 0; i < v.perReference.size(); ++i) t += (i ? "|" : "") + list(v.perReference[i]);
  return t;
}

TEST(ValueRecords, HandBuiltStreams) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t first, wanted;
    int subNumber;
    std::string expected;
  };
  const Case cases[] = {
      // 0: a run; value 3; byte number 2: entries 4 and 5
      {"a run's first entry", {0x03, 0x02}, 4, 4, -1, "*3"},
      {"a run's last entry", {0x03, 0x02}, 4, 5, -1, "*3"},
      {"past the run", {0x03, 0x02}, 4, 6, -1, "-"},
      {"before the block's first", {0x03, 0x02}, 4, 3, -1, "-"},
      // a run of one (0, 3, 0 1), then one item (1) of lists per reference
      // (0): two references, the first 4, the second a list (0) of two: 5, 6
      {"lists per reference after a run", {0x03, 0x01, 0x10, 0x24, 0x02, 0x56}, 0, 1, -1, "4|5,6"},
      // two items: 2 sub-numbers sharing 7; then one reference with 9
      {"no sub-number: the first item", {0x22, 0x70, 0x19}, 0, 0, -1, "*7"},
      {"sub-number 1 in the first item", {0x22, 0x70, 0x19}, 0, 0, 1, "*7"},
      {"sub-number 2: the second item", {0x22, 0x70, 0x19}, 0, 0, 2, "9"},
      {"sub-number past the items: no values", {0x22, 0x70, 0x19}, 0, 0, 3, ""},
      {"a value past 15", {0x10, 0x1F, 0x20}, 0, 0, -1, "17"},
      {"an empty list", {0x10, 0x10, 0x00}, 0, 0, -1, ""},
      {"six values are damage", {0x10, 0x10, 0x61, 0x11, 0x11, 0x10}, 0, 0, -1, "-"},
      {"a run of no entries is damage", {0x03, 0x00, 0x10, 0x14}, 0, 1, -1, "-"},
      {"stream ends inside the record", {0x10, 0x20}, 0, 0, -1, "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(values(c.bytes, c.first, c.wanted, c.subNumber), c.expected) << c.name;
}

// A hand-built section 2 of 16-byte blocks: block 0 the lemma count,
// block 1 the reference index, block 2 its data (entry 0: references 6
// then 5), block 3 the value index, block 4 its data (entry 0: the
// references' values 3 and 7).
struct HandSection {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(80, 0);
  MorphData md;
  HandSection(bool withValues) {
    bytes[5] = 16;                        // the reference part at 16
    bytes[16 + 1] = 1, bytes[16 + 3] = 1;  // one data block, one index block
    if (withValues) bytes[16 + 7] = 48;   // the value part at 48
    bytes[32] = 0xB2, bytes[33] = 0x31;   // code 11 + 2: ref 6, more; code 3 + 1: ref 5; head 0
    bytes[48 + 1] = 1, bytes[48 + 3] = 1;
    bytes[48 + 13] = 1;                   // first entry 0, stored plus 1
    bytes[64] = 0x10, bytes[65] = 0x23, bytes[66] = 0x70;  // one item, lists: 3, 7
    md.lemmas = bytes.data();
    md.lemmasSize = bytes.size();
    md.blockSize = 16;
    md.lemmaOffsets = morphfmt::kLemmaOffsets;
    md.referencePart = 16;
    md.valuePart = withValues ? 48 : 0;
  }
};

TEST(ValueRecords, WithAValuePartReferencesComeSortedWithTheirValues) {
  struct Case {
    bool withValues;
    std::vector<uint32_t> numbers, firstValues;
  };
  for (const Case& c : {Case{false, {6, 5}, {0, 0}}, Case{true, {5, 6}, {7, 3}}}) {
    HandSection h(c.withValues);
    std::vector<BaseRef> refs;
    ASSERT_EQ(entryReferences(h.md, 0, -1, refs, true), 73);
    ASSERT_EQ(refs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(refs[i].number, c.numbers[i]);
      EXPECT_EQ(refs[i].values.count ? refs[i].values.values[0] : 0, c.firstValues[i]);
    }
  }
}

// Damage in the value part costs the values, not the references.
TEST(ValueRecords, ADamagedValuePartLeavesTheValuesUnknown) {
  HandSection h(true);
  h.bytes[64] = h.bytes[65] = 0x00;  // a run of no entries
  std::vector<BaseRef> refs;
  ASSERT_EQ(entryReferences(h.md, 0, -1, refs, true), 73);
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].number, 5u);
  EXPECT_EQ(refs[0].values.count, 0);
  h.bytes[48 + 13] = 0;  // an index entry below the bias
  h.bytes[64] = 0x10, h.bytes[65] = 0x23;
  ASSERT_EQ(entryReferences(h.md, 0, -1, refs, true), 73);
  EXPECT_EQ(refs[0].values.count, 0);
}


// Two 64-byte blocks of reference records in a section 2: records of one
// reference (two nibbles) and runs over two entries (three nibbles, so that
// records start on both halves of a byte). `expected` holds each entry's
// reference.
struct MarkedSection {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(256, 0);
  std::vector<uint32_t> expected;
  MorphData md;
  MarkedSection() {
    bytes[5] = 64;                          // the reference part at 64
    bytes[64 + 1] = 2, bytes[64 + 3] = 1;   // two data blocks, one index block
    fillBlock(128);
    const uint32_t second = static_cast<uint32_t>(expected.size());
    bytes[64 + 11 + 3] = static_cast<uint8_t>(second >> 16);
    bytes[64 + 11 + 4] = static_cast<uint8_t>(second >> 8);
    bytes[64 + 11 + 5] = static_cast<uint8_t>(second);
    fillBlock(192);
    md.lemmas = bytes.data();
    md.lemmasSize = bytes.size();
    md.blockSize = 64;
    md.lemmaOffsets = morphfmt::kLemmaOffsets;
    md.referencePart = 64;
  }
  void fillBlock(size_t at) {
    std::vector<uint8_t> nibbles;
    for (uint32_t i = 0; nibbles.size() < 110; ++i) {
      const uint8_t code = static_cast<uint8_t>(i % 3);  // reference code + 1
      const bool run = i % 5 == 3;
      nibbles.push_back(code);
      if (run) nibbles.push_back(0x0C);  // a run of two entries, then its head 0
      nibbles.push_back(0);
      for (int k = 0; k < (run ? 2 : 1); ++k) expected.push_back(code + 1u);
    }
    for (size_t i = 0; i < nibbles.size(); ++i) bytes[at + i / 2] |= static_cast<uint8_t>(nibbles[i] << (i % 2 ? 0 : 4));
  }
};

std::string referencesOf(const MorphData& md, uint32_t position) {
  std::vector<BaseRef> refs;
  std::string s = std::to_string(entryReferences(md, position, -1, refs));
  for (const BaseRef& r : refs) s += " " + std::to_string(r.number);
  return s;
}

// The record starts a dictionary keeps: entries looked up in any order, and
// again, answer as reading the block from its start does, damage included.
TEST(ReferenceRecords, KeptRecordStartsAnswerAsReadingFromTheBlockStart) {
  struct Marks {
    RecordMarks* kept = newRecordMarks();
    ~Marks() { freeRecordMarks(kept); }
  };
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged);
    MarkedSection h;
    // An endless list in the second block: the entries from there on have
    // no record.
    if (damaged) std::fill(h.bytes.begin() + 192 + 20, h.bytes.begin() + 192 + 24, 0x88);
    Marks marks;
    MorphData warm = h.md;
    warm.marks = marks.kept;
    const uint32_t entries = static_cast<uint32_t>(h.expected.size());
    std::vector<uint32_t> order;
    for (uint32_t p = 0; p < entries + 4; ++p) order.push_back(p);
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    order.insert(order.end(), order.rbegin(), order.rend());
    // Then in order, each look-up going on from the record the one before
    // ended on, as the book builder asks.
    for (uint32_t p = 0; p < entries + 4; ++p) order.push_back(p);
    int changed = 0;  // entries the damage reached
    for (uint32_t p : order) {
      const std::string fresh = referencesOf(h.md, p);
      ASSERT_EQ(referencesOf(warm, p), fresh) << p;
      if (p >= entries) continue;
      if (!damaged) {
        EXPECT_EQ(fresh, "73 " + std::to_string(h.expected[p])) << p;
      }
      changed += fresh != "73 " + std::to_string(h.expected[p]);
    }
    EXPECT_EQ(changed > 0, damaged);
  }
}

}  // namespace
}  // namespace qvx::lex::test
