// The base-form reference records, read from hand-built nibble streams.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qvx::lex::test
