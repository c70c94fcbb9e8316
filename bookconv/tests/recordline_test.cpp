// Records of the work files: PutLine and GetLine.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "convtest.h"
#include "qvx/os.h"
#include "workfiles/recordline.h"
#include "workfiles/workfile.h"

using namespace qvx::conv;

namespace {

std::string contents(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string bytes;
  int c;
  while ((c = std::getc(f)) != EOF) bytes += static_cast<char>(c);
  return bytes;
}

class RecordLines : public testing::Test {
 protected:
  void SetUp() override { file = std::tmpfile(); }
  void TearDown() override { std::fclose(file); }
  convtest::StateScope scope;
  convtest::MessageLog log;
  FILE* file = nullptr;
};

TEST_F(RecordLines, PutLineEndsEveryRecordWithCrLf) {
  PutLine(scope.state(), "ctopicn 1", 9, file);
  PutLine(scope.state(), "", 0, file);
  EXPECT_EQ(contents(file), "ctopicn 1\r\n\r\n");
}

TEST_F(RecordLines, PutLinePasses255AndRefuses256UnderTheInterchangeLimit) {
  scope.g().sOutTruncLen = kIntRecordLimit;
  std::string fits(255, 'a');
  EXPECT_EQ(convtest::abortCodeOf([&] { PutLine(scope.state(), fits.c_str(), 255, file); }), 0);
  EXPECT_EQ(contents(file), fits + "\r\n");

  std::string tooLong = "0123456789abcdEFGH" + std::string(238, 'x');  // 256 characters
  ASSERT_EQ(tooLong.size(), 256u);
  EXPECT_EQ(convtest::abortCodeOf([&] { PutLine(scope.state(), tooLong.c_str(), 256, file); }), 5108);
  ASSERT_EQ(log.numbers(), (std::vector<int>{-5108, -5138}));
  EXPECT_EQ(log.find(-5108)->text, "");
  EXPECT_EQ(log.find(-5138)->text, tooLong.substr(14));  // from the fifteenth character
  EXPECT_EQ(log.find(-5138)->component, "Q7B");
  EXPECT_EQ(contents(file), fits + "\r\n");  // nothing of it written
}

TEST_F(RecordLines, PutLineWithoutLimitWritesRecordsOfAnyLength) {
  std::string longRecord(3000, 'r');
  PutLine(scope.state(), longRecord.c_str(), 3000, file);
  EXPECT_EQ(contents(file), longRecord + "\r\n");
}

// A line of a larger text goes out as a record of its own: its bytes only,
// whether it is joined to its line end in one write or written in two, and
// refused over the limit as PutLine refuses it.
TEST_F(RecordLines, PutLineRunWritesOnlyTheLineOfALargerText) {
  std::string expected;
  for (size_t length : {0u, 1u, 509u, 510u, 511u, 3000u}) {
    const std::string text = std::string(length, 'a') + "\nnext line";
    ASSERT_EQ(PutLineRun(scope.state(), text.c_str(), length, file), 0) << length;
    expected += std::string(length, 'a') + "\r\n";
  }
  EXPECT_EQ(contents(file), expected);

  scope.g().sOutTruncLen = kIntRecordLimit;
  const std::string tooLong = "0123456789abcdEFGH" + std::string(238, 'x') + "\nrest";
  EXPECT_EQ(convtest::abortCodeOf([&] { PutLineRun(scope.state(), tooLong.c_str(), 256, file); }), 5108);
  ASSERT_EQ(log.numbers(), (std::vector<int>{-5108, -5138}));
  EXPECT_EQ(log.find(-5138)->text, tooLong.substr(14, 256 - 14));  // the line only
  EXPECT_EQ(contents(file), expected);
}

TEST_F(RecordLines, ClosedStringServiceEndsWith5004) {
  scope.state().lToken = 0;
  char buffer[8];
  EXPECT_EQ(convtest::abortCodeOf([&] { PutLine(scope.state(), "x", 1, file); }), 5004);
  EXPECT_EQ(convtest::abortCodeOf([&] { GetLine(scope.state(), buffer, 5, file); }), 5004);
  EXPECT_EQ(log.count(-5004), 2);
}

TEST_F(RecordLines, PutLineThatCannotWriteEndsWith5094) {
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(convtest::abortCodeOf([&] { PutLine(scope.state(), "x", 1, full); }), 5094);
  std::fclose(full);
}

// Records go into the work file's buffer without a write call each: the
// seam writes a buffer when it fills and when the file is rewound, the bytes
// come back whole and in order, the stream's position counts the buffered
// ones, and a failed write at either point ends the conversion with 5094.
class BufferedRecords : public testing::Test {
 protected:
  void TearDown() override {
    qvx::os::clearFaults();
    Q7Fcloseall(scope.state());
  }
  FILE* open() { return Q7Fopen(scope.state(), folder.file("work.fif").c_str(), "w+b"); }
  // Record i: its number and enough letters to make it some forty bytes.
  static std::string record(int i) { return std::to_string(i) + " " + std::string(30 + i % 7, 'a' + i % 26); }
  convtest::StateScope scope;
  convtest::MessageLog log;
  convtest::TempFolder folder;
};

TEST_F(BufferedRecords, ComeBackWholeAfterSeveralBuffers) {
  FILE* work = open();
  qvx::os::clearFaults();
  std::string expected;
  constexpr int kRecords = 8000;  // some 330 KB: several of the stream's buffers
  for (int i = 0; i < kRecords; ++i) {
    const std::string r = record(i);
    PutLine(scope.state(), r.c_str(), static_cast<int>(r.size()), work);
    expected += r + "\r\n";
    if (i == kRecords / 2) {
      EXPECT_EQ(std::ftell(work), static_cast<long>(expected.size()));
    }
  }
  const unsigned long writes = qvx::os::callsMade(qvx::os::Call::Write);
  EXPECT_GT(writes, 0u);
  EXPECT_LT(writes, 20u) << "a write call per filled buffer, not per record";
  rewindWorkFile(scope.state(), work);
  EXPECT_EQ(contents(work), expected);
}

TEST_F(BufferedRecords, AFailedWriteEndsWith5094WhereverItFalls) {
  // At the rewind: the records are still in the buffer.
  FILE* work = open();
  PutLine(scope.state(), "one record", 10, work);
  qvx::os::failCall(qvx::os::Call::Write, 1);
  EXPECT_EQ(convtest::abortCodeOf([&] { rewindWorkFile(scope.state(), work); }), 5094);
  // When a buffer fills.
  qvx::os::failCall(qvx::os::Call::Write, 1);
  EXPECT_EQ(convtest::abortCodeOf([&] {
              for (int i = 0; i < 8000; ++i) {
                const std::string r = record(i);
                PutLine(scope.state(), r.c_str(), static_cast<int>(r.size()), work);
              }
            }),
            5094);
  EXPECT_EQ(log.count(-5094), 2);
}

struct GetCase {
  std::string bytes;
  bool uni;
  std::vector<std::string> records;  // then -1
};

TEST_F(RecordLines, GetLineCases) {
  const GetCase cases[] = {
      {"ab\r\ncd\n", false, {"ab", "cd"}},
      {"a\rb\n", false, {"ab"}},                   // a carriage return anywhere is dropped
      {"abcdefgh\n", false, {"abcdef", "gh"}},     // limit 5: six characters, then the rest
      {"abcdef\n", false, {"abcdef", ""}},
      {"first\nlast", false, {"first", "last"}},   // the last line lacks its end
      {"\n", false, {""}},
      {"abcde\r\nf\n", false, {"abcde", "f"}},  // the line feed just past the limit's room
      {"abcdef\r\n", false, {"abcdef", ""}},
      {"", false, {}},
      {std::string("ab\r\n\0cd", 7), true, {"ab\r\n", "cd"}},  // 16-bit: stored as read
  };
  for (const GetCase& c : cases) {
    FILE* f = std::tmpfile();
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::rewind(f);
    scope.g().bUniIn = c.uni;
    std::vector<std::string> got;
    char buffer[5 + 2];
    int16_t length;
    while ((length = GetLine(scope.state(), buffer, 5, f)) != -1) {
      EXPECT_EQ(static_cast<size_t>(length), std::string(buffer).size());
      got.emplace_back(buffer);
    }
    EXPECT_EQ(got, c.records) << "input " << c.bytes;
    std::fclose(f);
  }
}

}  // namespace

namespace {

// The records as the format defines them, a byte at a time: the reference
// that the run-wise reader must agree with.
std::vector<std::string> referenceRecords(const std::string& bytes, size_t limit) {
  std::vector<std::string> records;
  std::string record;
  for (char c : bytes) {
    if (record.size() > limit) {  // full: the rest starts the next record
      records.push_back(record);
      record.clear();
    }
    if (c == '\n') {
      records.push_back(record);
      record.clear();
    } else if (c != '\r') {
      record += c;
    }
  }
  if (!record.empty()) records.push_back(record);  // the last, without its end
  return records;
}

// Records across the stream's buffer (several of its blocks), carriage
// returns at every place, records cut at the limit, a byte pushed back.
TEST_F(RecordLines, GetLineAgreesWithTheByteWiseReadingAcrossBlocks) {
  std::string bytes;
  unsigned seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  while (bytes.size() < 40000) {
    const size_t length = next() % 420;
    for (size_t i = 0; i < length; ++i) {
      const unsigned pick = next() % 40;
      bytes += pick == 0 ? '\r' : pick == 1 ? '\0' : static_cast<char>('a' + pick % 26);
    }
    bytes += next() % 3 == 0 ? "\n" : "\r\n";
  }
  bytes += "tail";
  const size_t limit = 300;
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  ASSERT_EQ(std::ungetc(std::getc(f), f), bytes[0]);
  std::vector<std::string> got;
  std::vector<char> buffer(limit + 2);
  int16_t length;
  while ((length = GetLine(scope.state(), buffer.data(), limit, f)) != -1)
    got.emplace_back(buffer.data(), static_cast<size_t>(length));
  std::fclose(f);
  const std::vector<std::string> want = referenceRecords(bytes, limit);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "record " << i;
}

}  // namespace

namespace {

// Records the test lets through as they stand: all but those beginning with 'x'.
bool allButX(const ConverterState&, const char* record, size_t) { return record[0] != 'x'; }

// Reads from `in` and writes to `out` record by record, as pass 2 does:
// with the copy of records as they stand first where `copy` is set, else
// every record through GetLine and PutLine.
std::string copiedRecordByRecord(ConverterState& state, const std::string& bytes, size_t limit, bool copy) {
  FILE* in = std::tmpfile();
  FILE* out = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), in);
  std::rewind(in);
  std::vector<char> buffer(limit + 2);
  for (;;) {
    if (copy && CopyRecordsAsTheyStand(state, in, out, static_cast<int16_t>(limit), allButX)) continue;
    const int16_t length = GetLine(state, buffer.data(), static_cast<int16_t>(limit), in);
    if (length == -1) break;
    PutLine(state, buffer.data(), length, out);
  }
  std::fclose(in);
  const std::string written = contents(out);
  std::fclose(out);
  return written;
}

// The copy of records as they stand writes what reading each record and
// writing it again writes, whatever the bytes: records across the stream's
// buffer, carriage returns and zero bytes anywhere, records over the limit
// (read in pieces), lines without a carriage return, a last line without
// its end.
TEST_F(RecordLines, CopyingRecordsAsTheyStandWritesWhatReadingAndWritingThemWrites) {
  std::string bytes;
  unsigned seed = 11;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  while (bytes.size() < 60000) {
    const size_t length = next() % 3 == 0 ? next() % 400 : next() % 60;
    for (size_t i = 0; i < length; ++i) {
      const unsigned pick = next() % 200;
      bytes += pick == 0 ? '\r' : pick == 1 ? '\0' : pick == 2 ? 'x' : static_cast<char>('a' + pick % 26);
    }
    bytes += next() % 5 == 0 ? "\n" : "\r\n";
  }
  bytes += "tail";
  // Limits below, about and above the records' lengths and the scan's sixteen-byte steps.
  for (size_t limit : {255, 40, 16, 15, 1, 0}) {
    const std::string expected = copiedRecordByRecord(scope.state(), bytes, limit, false);
    EXPECT_EQ(copiedRecordByRecord(scope.state(), bytes, limit, true), expected) << limit;
  }
}

TEST_F(RecordLines, CopyingAsTheyStandTakesTheRecordsUpToOneThatMustBeRead) {
  const struct {
    std::string bytes;
    std::string copied;
  } cases[] = {
      {"plain\r\nnext\r\n", "plain\r\nnext\r\n"},
      {"\r\n", "\r\n"},
      {"ok\r\nx stops\r\nok\r\n", "ok\r\n"},  // the test refuses the second
      {"x first\r\n", ""},
      {"ok\r\nno return\n", "ok\r\n"},        // a line feed alone
      {"a\rb\r\n", ""},                         // a carriage return inside
      {std::string("a\0b\r\n", 5), ""},         // a zero byte
      {std::string(256, 'a') + "\r\n", ""},      // over the limit
      {std::string(255, 'a') + "\r\n", std::string(255, 'a') + "\r\n"},
      {"ok\r\nno end", "ok\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    FILE* in = std::tmpfile();
    FILE* out = std::tmpfile();
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), in);
    std::rewind(in);
    std::ungetc(std::getc(in), in);  // the stream's buffer filled
    // Until it leaves a record to be read (the first call may copy one alone,
    // through the write that sets the empty output's buffer up).
    int calls = 0;
    while (CopyRecordsAsTheyStand(scope.state(), in, out, 255, allButX)) ++calls;
    EXPECT_EQ(calls > 0, !c.copied.empty());
    std::string rest;
    for (int ch; (ch = std::getc(in)) != EOF;) rest += static_cast<char>(ch);
    EXPECT_EQ(contents(out), c.copied);
    EXPECT_EQ(rest, c.bytes.substr(c.copied.size())) << "the rest left to read";
    std::fclose(in);
    std::fclose(out);
  }
  // Over the writer's own limit it is left for PutLine to refuse.
  scope.g().sOutTruncLen = 10;
  FILE* in = std::tmpfile();
  FILE* out = std::tmpfile();
  std::fputs("eleven char\r\n", in);
  std::rewind(in);
  std::ungetc(std::getc(in), in);
  EXPECT_FALSE(CopyRecordsAsTheyStand(scope.state(), in, out, 255, allButX));
  std::fclose(in);
  std::fclose(out);
}

}  // namespace
