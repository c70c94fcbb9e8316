// The interchange record reader: line ends, blanks for NUL bytes, records
// that cross a portion boundary, and the difference between an empty record
// and one that is too long; bldfnext, which leaves a record where it lies,
// gives the same records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ground/builder.h"
#include "reader/recordview.h"
#include "qvx/os.h"
#include "qvx/buildcmn/stage.h"
#include "scratchdir.h"

namespace qvx::bookidx {
namespace {

// What bldfgets gives, record by record: the bytes of a record, or a marker.
const std::string kEnd = "<end>";
const std::string kTooLong = "<too long>";

// inPlace: through bldfnext, its view with the line end put back.
std::vector<std::string> readWith(const std::string& input, int32_t max, bool inPlace) {
  test::ScratchDir dir;
  std::string path = dir.write("book.int", input);
  auto xg = std::make_unique<XG>();
  xg->pSRCname = path.data();
  EXPECT_TRUE(bldfopen(*xg));
  std::vector<std::string> records;
  std::vector<unsigned char> buffer(static_cast<size_t>(max));
  for (;;) {
    const unsigned char* record = buffer.data();
    int32_t n = inPlace ? bldfnext(record, buffer.data(), max, *xg) : bldfgets(buffer.data(), max, *xg);
    if (n == kEndOfSource) records.push_back(kEnd);
    if (n == kRecordTooLong) records.push_back(kTooLong);
    if (n <= 0) break;
    // A view leaves its line end, a line feed, in the input.
    std::string text(reinterpret_cast<const char*>(record), static_cast<size_t>(n) - 1);
    text.push_back(record == buffer.data() ? static_cast<char>(buffer[static_cast<size_t>(n) - 1]) : '\n');
    records.push_back(text);
  }
  std::fclose(xg->SOURCE);
  xg->SOURCE = nullptr;
  bldfree(*xg);
  return records;
}

// What bldfgets gives, checked against bldfnext, which must give the same.
std::vector<std::string> readAll(const std::string& input, int32_t max) {
  std::vector<std::string> copied = readWith(input, max, false);
  EXPECT_EQ(readWith(input, max, true), copied) << "bldfnext differs from bldfgets";
  return copied;
}

struct Case {
  const char* name;
  std::string input;
  std::vector<std::string> records;
};

std::string bytes(const char* text, size_t size) { return std::string(text, size); }

TEST(Bldfgets, RecordsOfAFile) {
  const std::string a256(256, 'a'), a257(257, 'a');
  const Case cases[] = {
      {"CR LF ends a record", "ab\r\ncd\r\n", {"ab\n", "cd\n", kEnd}},
      {"lone CR is an ordinary byte", "a\rb\r\n", {"a\rb\n", kEnd}},
      {"lone LF is an ordinary byte", "a\nb\r\n", {"a\nb\n", kEnd}},
      {"NUL is stored as a blank", bytes("a\0b\r\n", 5), {"a b\n", kEnd}},
      {"an empty line is a record", "\r\n\r\nx\r\n", {"\n", "\n", "x\n", kEnd}},
      {"an unfinished last line is dropped", "a\r\nbc", {"a\n", kEnd}},
      {"256 characters fit", a256 + "\r\n", {a256 + "\n", kEnd}},
      {"257 characters are too long", a257 + "\r\n", {kTooLong}},
      {"an empty file", "", {kEnd}},
  };
  for (const Case& c : cases) EXPECT_EQ(readAll(c.input, kRecordBuffer), c.records) << c.name;
}

// 32 records of 255 bytes, then 31 bytes and a carriage return that is the
// last byte of the first 8192-byte portion.
std::string crAtPortionEnd(char next) {
  std::string input;
  for (int i = 0; i < 32; ++i) input += std::string(253, 'a') + "\r\n";
  input += std::string(31, 'b') + "\r";
  EXPECT_EQ(input.size(), kSourcePortion);
  return input + next + "c\r\n";
}

TEST(Bldfgets, CarriageReturnAtTheEndOfAPortion) {
  std::vector<std::string> lineFeed = readAll(crAtPortionEnd('\n'), kRecordBuffer);
  ASSERT_EQ(lineFeed.size(), 35u);
  EXPECT_EQ(lineFeed[32], std::string(31, 'b') + "\n");
  EXPECT_EQ(lineFeed[33], "c\n");

  std::vector<std::string> other = readAll(crAtPortionEnd('z'), kRecordBuffer);
  ASSERT_EQ(other.size(), 34u);
  EXPECT_EQ(other[32], std::string(31, 'b') + "\rzc\n");
}

// Records that run across the 8192-byte portions come back whole, their
// zero bytes as blanks.
TEST(Bldfgets, RecordsAcrossPortions) {
  std::string input;
  std::vector<std::string> expected;
  for (int i = 0; input.size() < 3 * kSourcePortion; ++i) {
    const std::string text = std::string(97 + i % 150, static_cast<char>('a' + i % 26)) + std::string(1, '\0') + "z";
    input += text + "\r\n";
    expected.push_back(text.substr(0, text.size() - 2) + " z\n");
  }
  expected.push_back(kEnd);
  EXPECT_EQ(readAll(input, kRecordBuffer), expected);
}

// A read that fails within the file ends the build with its code; it never
// passes for the end of the file (the book would lose its tail).
TEST(Bldfgets, AFailedReadIsNoEndOfTheFile) {
  test::ScratchDir dir;
  const std::string record = std::string(100, 'a') + "\r\n";
  std::string input;
  while (input.size() < 2 * kSourcePortion) input += record;
  std::string path = dir.write("book.int", input);
  auto xg = std::make_unique<XG>();
  xg->pSRCname = path.data();
  ASSERT_TRUE(bldfopen(*xg));
  std::vector<unsigned char> buffer(300);
  qvx::os::failCall(qvx::os::Call::Read, 2);  // the second portion
  int32_t records = 0;
  try {
    while (bldfgets(buffer.data(), 300, *xg) > 0) ++records;
    ADD_FAILURE() << "an end after " << records << " records";
  } catch (const StageExit& exit) {
    EXPECT_EQ(exit.code(), BLDX_NO_SOURCE);
  }
  qvx::os::clearFaults();
  EXPECT_EQ(xg->SOURCE, nullptr) << "closed by the clean-up";
}

}  // namespace
}  // namespace qvx::bookidx
