// The picture part writer on work lists and members made by hand: the bytes
// of the header, the directory and the members, worked out from the layout
// in docs/book-file.md.
#include "picpart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "scratchdir.h"
#include "worklist.h"

namespace qvx::artconv {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

// The control block holds plain char pointers into this fixture's strings, so work_, book_ and id_
// must not be resized or reassigned once the constructor has run. A test that sets another text
// field, such as szCopyright, must keep its own string alive over the call.
class PartWriter : public testing::Test {
 protected:
  PartWriter() {
    work_ = dir_.path();
    book_ = dir_.file("BW000001.boo");
    block_.pBOOKnam = book_.data();
    block_.pABORT = &abort_;
    block_.szWorkDir = work_.data();
    block_.szInstanceID = id_.data();
    // Comes last because pictureDir() takes the block filled above. member() opens files in this
    // folder without a check, so it must exist before a test body starts.
    fs::create_directory(pictureDir(block_));
  }
  ~PartWriter() override {
    for (FILE* list : {lists_.fbl, lists_.fbg})
      if (list != nullptr) std::fclose(list);
  }
  // The stream is handed over standing at its end, so whoever reads the list has to rewind it. The
  // temporary file vanishes when the destructor closes it.
  FILE* list(const std::string& text) {
    FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    return file;
  }
  void lists(const std::string& fbl, const std::string& fbg) {
    lists_.fbl = list(fbl);
    lists_.fbg = list(fbg);
  }
  std::string member(const std::string& name, const std::string& bytes) {
    std::string path = pictureDir(block_) + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
  }
  std::string book() const { return ScratchDir::read(book_); }

  ScratchDir dir_;
  std::string work_, id_ = "BW000001", book_;
  BOOL32 abort_ = 0;
  bldginit block_{};
  WorkLists lists_;
};

std::string bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) out += static_cast<char>(v);
  return out;
}
// EBCDIC "12": 0xF1 and 0xF2 are the digits, and 0x40 is the blank that fills the name to 8 bytes.
const std::string kName12 = bytes({0xF1, 0xF2, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40});

TEST_F(PartWriter, GoldenBytesOfOnePictureWithOddMembers) {
  std::string copyright = "(c) Ann", security = "Secret";
  block_.szCopyright = copyright.data();
  block_.szSecurity = security.data();
  // A list starts with its count in nine digits. An entry is the picture name in 8 columns, a
  // letter and the 8-digit member number; G brings a .gdf, O both an .obd and an .ode.
  lists("000000001\n12      G00000012\n", "000000001\n12      O00000012\n");
  std::string gdf = member("00000012.gdf", "GGGGG");
  std::string obd = member("00000012.obd", "OOO");
  std::string ode = member("00000012.ode", "DDDD");
  ASSERT_EQ(qvxBuildGHeader(block_, lists_), 0);

  std::string expected;
  expected += bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01});  // 1 block, 1 picture
  // The texts take 7 + 6 = 13 bytes and 243 blanks complete a field of 256. With 8 bytes before it
  // and 16 after it, the directory starts at 280.
  expected += "(c) AnnSecret" + std::string(243, '\x40');
  expected += bytes({0, 0, 0, 0, 0, 0, 0, 0});                          // symbol sets
  expected += bytes({0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x01, 0x18});  // list size 16, offset 280
  // Directory: the .gdf at 328 (type 0xC7), the .obd at 334, the .ode at 338.
  expected += kName12 + bytes({0xC7, 0x00, 0x00, 0x05, 0x00, 0x00, 0x01, 0x48});
  expected += kName12 + bytes({0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01, 0x4E});
  expected += kName12 + bytes({0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x01, 0x52});
  // Members start at even offsets: 328 + 5 = 333 takes a zero byte to reach 334, and 334 + 3 = 337
  // another to reach 338.
  expected += "GGGGG" + bytes({0}) + "OOO" + bytes({0}) + "DDDD";
  expected += std::string(4096 - expected.size(), '\0');
  EXPECT_EQ(book(), expected);
  EXPECT_FALSE(fs::exists(gdf) || fs::exists(obd) || fs::exists(ode)) << "members not removed";
}

TEST_F(PartWriter, EntriesOfAShorterListStayEmpty) {
  block_.debug = 1;
  lists("000000001\n12      I00000012\n",
        "000000002\n12      O00000012\n9       O00000009\n");
  member("00000012.cdp", "II");
  member("00000012.obd", "OO");
  member("00000012.ode", "EE");
  member("00000009.obd", "9O");
  member("00000009.ode", "9E");
  ASSERT_EQ(qvxBuildGHeader(block_, lists_), 0);
  std::string part = book();
  const std::string name9 = bytes({0xF9, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40});
  const std::string empty = std::string(8, '\x40') + std::string(8, '\0');
  // The longer list sets the size: 2 pictures in three groups (.cdp or .gdf, .obd, .ode) of
  // 16-byte entries.
  size_t members = 280 + 6 * 16;  // 376
  EXPECT_EQ(part.substr(280, 16), kName12 + bytes({0xC9, 0, 0, 2, 0, 0, 0x01, 0x78}));
  EXPECT_EQ(part.substr(296, 16), empty);
  EXPECT_EQ(part.substr(312, 8), kName12);
  EXPECT_EQ(part.substr(328, 8), name9);
  // Data follows the order of the groups, so both .obd members come before the first .ode.
  EXPECT_EQ(part.substr(members, 10), "II" + std::string("OO") + "9O" + "EE" + "9E");
  EXPECT_TRUE(fs::exists(pictureDir(block_) + "/00000012.cdp")) << "debug keeps members";
}

TEST_F(PartWriter, AMemberTheLayoutCannotHoldIsLeftOut) {
  // 16 MiB less one byte fits the 24-bit length; 16 MiB does not.
  std::string fits = member("00000001.gdf", "");
  ASSERT_EQ(truncate(fits.c_str(), 0xFFFFFF), 0);
  std::string tooBig = member("00000002.gdf", "");
  ASSERT_EQ(truncate(tooBig.c_str(), 0x1000000), 0);
  lists("000000002\n1       G00000001\n2       G00000002\n", "000000000\n");
  ASSERT_EQ(qvxBuildGHeader(block_, lists_), 0);
  std::string part = book();
  EXPECT_EQ(part.substr(280, 16),
            bytes({0xF1, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0xC7, 0xFF, 0xFF, 0xFF, 0, 0,
                   0x01, 0x78}));
  EXPECT_EQ(part.substr(296, 16), std::string(8, '\x40') + std::string(8, '\0'));
  EXPECT_EQ(part.size(), 0x1000000u + 4096u) << "376 + 0xFFFFFF bytes, padded to whole blocks";
  // 4096 full blocks and the padded one make 4097, which is 0x1001.
  EXPECT_EQ(bytes({static_cast<unsigned char>(part[0]), static_cast<unsigned char>(part[1])}),
            bytes({0x10, 0x01}));
}

TEST_F(PartWriter, TheBlockCountNeverPassesSixteenBits) {
  FILE* bookFile = std::fopen(book_.c_str(), "wb+");
  ASSERT_NE(bookFile, nullptr);
  const off_t limit = off_t{0xFFFF} * 4096;
  ASSERT_EQ(ftruncate(fileno(bookFile), limit - 10), 0);
  std::string small = member("00000001.gdf", "12345");      // ends at the last byte
  std::string large = member("00000002.gdf", "1234567890");  // would need block 65536
  // The order matters. The small member moves the end from limit - 10 to limit - 4, its 5 bytes
  // padded to 6. From there the large one would end at limit + 6; without the small one before it,
  // it would end exactly at limit.
  for (const auto& [path, expected] : {std::pair{small, 0}, std::pair{large, 5766}}) {
    FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(qvxAddConvertPicture(block_, 1, 'G', 0, 0, file, path, bookFile), expected) << path;
    std::fclose(file);
  }
  EXPECT_EQ(ftello(bookFile), limit - 4);
  std::fclose(bookFile);
}

TEST_F(PartWriter, ALetterOutOfPlaceEndsThePart) {
  lists("000000001\n12      O00000012\n", "000000000\n");
  member("00000012.obd", "OO");
  EXPECT_EQ(qvxBuildGHeader(block_, lists_), kMsgFailed);
}

TEST_F(PartWriter, AMissingMemberIsReported) {
  lists("000000001\n12      G00000012\n", "000000000\n");
  EXPECT_EQ(qvxBuildGHeader(block_, lists_), kMsgCannotOpen);
}

}  // namespace
}  // namespace qvx::artconv
