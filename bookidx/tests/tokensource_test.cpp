// The buffered reader of the tokenized source: pieces that cross the buffer's
// edge, pieces larger than the buffer, the file's end and a failed read.
#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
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

}  // namespace
}  // namespace qvx::bookidx
