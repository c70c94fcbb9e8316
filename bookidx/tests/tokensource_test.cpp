// The buffered reader of the tokenized source: pieces that cross the buffer's
// edge, pieces larger than the buffer, the file's end and a failed read.
#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "qvx/os.h"
#include "scratchdir.h"
#include "text/tokensource.h"

namespace qvx::bookidx {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes counting(size_t size) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), static_cast<unsigned char>(0));
  return bytes;
}

struct OpenFile {
  qvx::test::ScratchDir dir;
  FILE* file = nullptr;
  explicit OpenFile(const Bytes& bytes) {
    std::string path = dir.write("book.tsr", std::string(bytes.begin(), bytes.end()));
    file = std::fopen(path.c_str(), "rb");
  }
  ~OpenFile() {
    if (file != nullptr) std::fclose(file);
  }
};

// Every split of the file into pieces gives back its bytes in order, whatever
// the buffer's size, and the last take stops short at the file's end.
TEST(TokenSource, GivesTheFileBackPieceByPiece) {
  struct Case {
    const char* what;
    size_t buffer;
    std::vector<size_t> pieces;
  } cases[] = {
      {"pieces within one buffer", 64, {2, 10, 2, 20}},
      {"pieces across the buffer's edge", 7, {2, 6, 2, 9, 3}},
      {"a piece larger than the buffer", 8, {2, 30, 1}},
      {"a piece exactly the buffer's size after a part", 8, {3, 8, 8, 2}},
  };
  const Bytes file = counting(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenFile open(file);
    ASSERT_NE(open.file, nullptr);
    TokenSource source(open.file, c.buffer);
    Bytes got;
    for (size_t piece : c.pieces) {
      Bytes part(piece);
      ASSERT_EQ(source.take(part.data(), piece), piece);
      got.insert(got.end(), part.begin(), part.end());
    }
    Bytes rest(200);
    size_t tail = source.take(rest.data(), rest.size());
    got.insert(got.end(), rest.begin(), rest.begin() + static_cast<long>(tail));
    EXPECT_EQ(got, file);
    EXPECT_EQ(source.take(rest.data(), 2), 0u);
    EXPECT_TRUE(std::feof(open.file));
  }
}

// A read that fails is a short take without the file's end, so the caller
// reports it rather than taking it for the end of the records.
TEST(TokenSource, AFailedReadIsNoEndOfTheFile) {
  OpenFile open(counting(100));
  ASSERT_NE(open.file, nullptr);
  TokenSource source(open.file, 16);
  Bytes part(20);
  ASSERT_EQ(source.take(part.data(), 16), 16u);  // the first buffer, whole
  qvx::os::failCall(qvx::os::Call::Read, 1);     // the next buffer's read
  size_t got = source.take(part.data(), 4);
  qvx::os::clearFaults();
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(std::feof(open.file));
}


// Records come back whole and in order whatever the buffer's size: in place
// or across its edge (an odd size leaves records at odd places too), then
// the file's end; a record cut short by the file's end is told apart.
TEST(TokenSource, GivesTheRecordsBackWhole) {
  std::vector<std::vector<uint16_t>> records;
  Bytes file;
  for (uint16_t count : {0, 1, 5, 40, 2, 0, 17, 3}) {
    std::vector<uint16_t> record(count);
    for (uint16_t i = 0; i < count; ++i) record[i] = static_cast<uint16_t>(count * 1000 + i);
    const auto put = [&](uint16_t value) {
      file.insert(file.end(), reinterpret_cast<unsigned char*>(&value),
                  reinterpret_cast<unsigned char*>(&value) + 2);
    };
    put(count);
    for (uint16_t v : record) put(v);
    records.push_back(record);
  }
  for (size_t buffer : {size_t{7}, size_t{8}, size_t{30}, size_t{4096}}) {
    SCOPED_TRACE(buffer);
    OpenFile open(file);
    ASSERT_NE(open.file, nullptr);
    TokenSource source(open.file, buffer);
    std::span<const uint16_t> got;
    for (const auto& record : records) {
      ASSERT_EQ(source.next(got), TokenSource::Got::kRecord);
      EXPECT_EQ(std::vector<uint16_t>(got.begin(), got.end()), record);
    }
    EXPECT_EQ(source.next(got), TokenSource::Got::kEnd);
  }
  Bytes cut(file.begin(), file.end() - 3);
  OpenFile open(cut);
  TokenSource source(open.file, 16);
  std::span<const uint16_t> got;
  for (size_t r = 0; r + 1 < records.size(); ++r) ASSERT_EQ(source.next(got), TokenSource::Got::kRecord);
  EXPECT_EQ(source.next(got), TokenSource::Got::kShort);
}

}  // namespace
}  // namespace qvx::bookidx
