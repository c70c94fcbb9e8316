// The byte-order helpers against fields written out by hand, and the path join.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvx/bytes.h"
#include "qvx/path.h"

namespace {

// Bytes above 0x7F in every position: a sign-extending read or a lost byte
// shows in the value.
const unsigned char kField[4] = {0xF1, 0x82, 0x93, 0xA4};

TEST(Bytes, ReadEachOrder) {
  EXPECT_EQ(qvx::getBe16(kField), 0xF182u);
  EXPECT_EQ(qvx::getBe24(kField), 0xF18293u);
  EXPECT_EQ(qvx::getBe32(kField), 0xF18293A4u);
  EXPECT_EQ(qvx::getLe16(kField), 0x82F1u);
  EXPECT_EQ(qvx::getLe32(kField), 0xA49382F1u);
  // Plain char, signed on this machine, reads the same.
  const char* signedBytes = reinterpret_cast<const char*>(kField);
  EXPECT_EQ(qvx::getBe32(signedBytes), 0xF18293A4u);
  EXPECT_EQ(qvx::getLe16(signedBytes), 0x82F1u);
}

TEST(Bytes, WriteInPlaceAndAppendGiveTheSameBytes) {
  unsigned char be[4] = {}, le[4] = {}, be3[3] = {};
  qvx::putBe32(be, 0xF18293A4u);
  qvx::putLe32(le, 0xA49382F1u);
  qvx::putBe24(be3, 0xF18293u);
  EXPECT_EQ(std::vector<unsigned char>(be, be + 4), std::vector<unsigned char>(kField, kField + 4));
  EXPECT_EQ(std::vector<unsigned char>(le, le + 4), std::vector<unsigned char>(kField, kField + 4));
  EXPECT_EQ(std::vector<unsigned char>(be3, be3 + 3), std::vector<unsigned char>(kField, kField + 3));

  std::vector<uint8_t> out;
  qvx::appendBe16(out, 0xF182);
  qvx::appendLe16(out, 0xA493);
  qvx::appendBe24(out, 0x010203);
  qvx::appendBe32(out, 0x04050607);
  qvx::appendLe32(out, 0x0B0A0908);
  EXPECT_EQ(out, (std::vector<uint8_t>{0xF1, 0x82, 0x93, 0xA4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  std::string text;
  qvx::appendBe16(text, 0xFF01);
  EXPECT_EQ(text, std::string("\xFF\x01", 2));
}

TEST(Path, JoinsWithOneSlash) {
  const struct {
    const char *dir, *name, *path;
  } cases[] = {
      {"/work/books", "guide.boo", "/work/books/guide.boo"},
      {"/work/books/", "guide.boo", "/work/books/guide.boo"},
      {"", "guide.boo", "guide.boo"},  // the current folder
      {"/", "guide.boo", "/guide.boo"},
  };
  for (const auto& c : cases) EXPECT_EQ(qvx::joinPath(c.dir, c.name), c.path) << c.dir;
}

}  // namespace
