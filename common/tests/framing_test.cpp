// Record framing over files: headers, records and their damaged forms.
#include "qvx/buildcmn/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratchdir.h"

namespace {

using Bytes = std::vector<unsigned char>;
using qvx::le::twoChars;

// A file holding exactly the given bytes, opened for reading.
class FramedFile : public ::testing::Test {
 protected:
  // Puts the bytes into a scratch file and opens that file. An earlier handle is overwritten, not
  // closed, so a test that opens twice must close the first one itself. The result may be null,
  // hence the ASSERT_NE at the callers.
  FILE* openWith(const Bytes& bytes) {
    path_ = dir_.write("framed", std::string(bytes.begin(), bytes.end()));
    file_ = std::fopen(path_.c_str(), "rb");
    return file_;
  }
  Bytes contents() const {
    std::string text = qvx::test::ScratchDir::read(path_);
    return Bytes(text.begin(), text.end());
  }
  // Also runs when an ASSERT leaves the test early. A test that closes the file itself must open
  // another or set file_ to null, or it would be closed twice here.
  void TearDown() override {
    if (file_) std::fclose(file_);
  }
  qvx::test::ScratchDir dir_;
  std::string path_;
  FILE* file_ = nullptr;
};

TEST_F(FramedFile, RoundTripIsByteExact) {
  path_ = dir_.file("rules");
  file_ = std::fopen(path_.c_str(), "w+b");
  ASSERT_NE(file_, nullptr);
  Q7FILEHEADER header{twoChars("BR"), twoChars("20"), twoChars("02"), 0};
  ASSERT_EQ(Q7WriteFileHeader(file_, &header), 0);
  const unsigned char codePage[4] = {0x52, 0x03, 0, 0};  // 850
  ASSERT_EQ(Q7WriteRecord(file_, 31, codePage, 4), 0);
  // Type 0x140 needs both bytes of its field, so it shows their order in the file: 0x40, then
  // 0x01. A null data pointer goes with length 0.
  ASSERT_EQ(Q7WriteRecord(file_, 0x140, nullptr, 0), 0);
  ASSERT_EQ(WriteEOFData(file_), 0);
  // contents() reads the file through its path, not through this handle, so bytes still in the
  // stream's buffer would be missing there.
  std::fflush(file_);

  const Bytes expected = {'B', 'R', '2', '0', '0', '2', 0, 0,  // header
                          0xFF, 31, 0, 4, 0, 0x52, 0x03, 0, 0,  // code page record
                          0xFF, 0x40, 0x01, 0, 0,               // empty record
                          0xFF, 0xFF, 0xFF, 0, 0};              // end record
  EXPECT_EQ(contents(), expected);

  // Besides going back to the start, this is the positioning call the C library requires between
  // writing and reading on one update stream.
  std::rewind(file_);
  Q7FILEHEADER back{};
  ASSERT_EQ(Q7ReadFileHeader(file_, &back), 0);
  EXPECT_EQ(back.usFileType, twoChars("BR"));
  EXPECT_EQ(back.usFileSubType, twoChars("20"));
  EXPECT_EQ(back.usFileLevel, twoChars("02"));
  EXPECT_EQ(back.usReserved, 0);

  Q7FILEDATA head{};
  ASSERT_EQ(Q7ReadRecordHead(file_, &head), Q7_RECORD_OK);
  EXPECT_EQ(head.chDataMarker, 0xFF);
  EXPECT_EQ(head.usDescription, 31);
  EXPECT_EQ(head.usDataLength, 4);
  unsigned char data[4];
  // Reading a head stops right before the data. These 4 bytes must be consumed first, or the next
  // head would start at 0x52 instead of at a marker.
  ASSERT_EQ(std::fread(data, 1, 4, file_), 4u);
  EXPECT_EQ(qvx::le::getU32(data), 850u);

  EXPECT_EQ(Q7PeekEndRecord(file_), 0);
  ASSERT_EQ(Q7ReadRecordHead(file_, &head), Q7_RECORD_OK);
  EXPECT_EQ(head.usDescription, 0x140);
  EXPECT_EQ(head.usDataLength, 0);

  EXPECT_EQ(Q7PeekEndRecord(file_), 1);
  EXPECT_EQ(Q7PeekEndRecord(file_), 1);  // looking consumes nothing
  // The end record reads like an ordinary head with status OK. Q7_RECORD_EOF comes only from the
  // read after it, when no byte is left.
  ASSERT_EQ(Q7ReadRecordHead(file_, &head), Q7_RECORD_OK);
  EXPECT_EQ(head.usDescription, Q7_END_RECORD_TYPE);
  EXPECT_EQ(head.usDataLength, 0);
  EXPECT_EQ(Q7ReadRecordHead(file_, &head), Q7_RECORD_EOF);
  EXPECT_EQ(Q7PeekEndRecord(file_), 0);
}

TEST_F(FramedFile, DamageIsReportedNeverReadPast) {
  const struct {
    const char* what;
    Bytes bytes;
    int status;
  } cases[] = {
      {"nothing", {}, Q7_RECORD_EOF},
      {"wrong marker", {0xFE, 0x10, 0x01, 0x04, 0x00}, Q7_RECORD_BAD_MARKER},
      {"text instead of records", {'<', 'N', 'o', 't', 'e'}, Q7_RECORD_BAD_MARKER},
      {"head cut after the marker", {0xFF}, Q7_RECORD_SHORT},
      {"head cut inside the length", {0xFF, 0x10, 0x01, 0x04}, Q7_RECORD_SHORT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(openWith(c.bytes), nullptr);
    Q7FILEDATA head{};
    EXPECT_EQ(Q7ReadRecordHead(file_, &head), c.status);
    std::fclose(file_);
    // TearDown would otherwise close the last case's handle a second time.
    file_ = nullptr;
  }
}

TEST_F(FramedFile, ShortHeaderAndHalfEndRecord) {
  // Seven bytes, one fewer than the eight a header takes.
  ASSERT_NE(openWith({'B', 'B', 'B', 'O', '0', '2', 0}), nullptr);
  Q7FILEHEADER header{};
  EXPECT_EQ(Q7ReadFileHeader(file_, &header), 1);
  std::fclose(file_);
  ASSERT_NE(openWith({0xFF}), nullptr);
  EXPECT_EQ(Q7PeekEndRecord(file_), 0);
  EXPECT_EQ(std::fgetc(file_), 0xFF);  // still there after the look
}

TEST(ByteFields, LittleEndianAndBoundedFields) {
  unsigned char buffer[16];
  std::memset(buffer, 0xEE, sizeof buffer);
  // The writer is told of 12 of the 16 bytes; the rest keep 0xEE to show a write beyond the limit.
  // The three fields fill it exactly: 2 + 4 + 6 = 12.
  qvx::le::ByteWriter out(buffer, 12);
  out.u16(0x0130);
  out.u32(850);
  char name[6] = {'a', 'b', 0, 'x', 'y', 'z'};  // garbage behind the NUL
  // The field's width is the array's size, 6. Copying stops at the NUL and the rest is filled with
  // zeros, so x, y and z don't reach the buffer.
  out.field(name);
  EXPECT_TRUE(out.ok());
  EXPECT_EQ(out.size(), 12u);
  const unsigned char expected[12] = {0x30, 0x01, 0x52, 0x03, 0, 0, 'a', 'b', 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(buffer, expected, 12), 0);
  out.u8(1);  // no room left
  EXPECT_FALSE(out.ok());
  EXPECT_EQ(buffer[12], 0xEE);

  qvx::le::ByteReader in(buffer, 12);
  EXPECT_EQ(in.u16(), 0x0130);
  EXPECT_EQ(in.u32(), 850u);
  char back[6];
  in.field(back);
  EXPECT_STREQ(back, "ab");
  EXPECT_TRUE(in.ok());
  EXPECT_EQ(in.u16(), 0);  // past the end: nothing, and the reader says so
  EXPECT_FALSE(in.ok());

  // A field whose stored bytes hold no NUL still reads as a bounded string.
  const char full[4] = {'w', 'x', 'y', 'z'};
  qvx::le::ByteReader unterminated(full, sizeof full);
  char four[4];
  unterminated.field(four);
  EXPECT_STREQ(four, "wxy");

  unsigned char word[4];
  qvx::le::putU32(word, 0x11223344);
  EXPECT_EQ(word[0], 0x44);
  EXPECT_EQ(word[3], 0x11);
  EXPECT_EQ(twoChars("BB"), 0x4242);
  // The first character lies in the low byte, so a little-endian write puts the two characters
  // into the file in reading order.
  EXPECT_EQ(twoChars("02"), ('2' << 8) | '0');
}

}  // namespace
