// The listing of the dictionaries found along a search path.
#include "dictfixture.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::test {
namespace {

// Checks the listing NlpFindDicts writes for a folder of three files, of which only us.dic is
// expected to appear. SetUp writes the files, sets the search path and works out record_, the
// length of the us.dic record: five fixed bytes, the path and its closing zero. The tests size the
// buffer from such lengths to try an exact fit and one byte less; find leaves the results in
// buffer_, used_ and count_.
class FindDictsTest : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    handle_ = startContext();
    dictc::CompileOptions o;
    write("us.dic", compileList(kTenLemmas, o));
    o.level = 22;
    write("old.dic", compileList(kTenLemmas, o));  // the "dic" slots take levels 21 and 23
    write("notes.dic", std::vector<uint8_t>(300, 'x'));
    ASSERT_EQ(NlpSetSearchPath(handle_, dir_.c_str()), kRcOk);
    record_ = 5 + (dir_ / "us.dic").string().size() + 1;
  }
  uint16_t find(uint8_t mode, uint32_t size) {
    // Eight bytes of 0xEE lie beyond the size passed on, so a write just past the end shows.
    buffer_.assign(size + 8, 0xEE);
    return NlpFindDicts(handle_, mode, buffer_.data(), size, &used_, &count_);
  }
  LX_HNLPSERV handle_ = 0;
  std::vector<uint8_t> buffer_;
  LX_UINT used_ = 99, count_ = 99;
  size_t record_ = 0;
};

TEST_F(FindDictsTest, ListsRecognisedFilesOfTheirSlot) {
  ASSERT_EQ(find(0, static_cast<uint32_t>(record_)), kRcOk);  // an exact fit
  EXPECT_EQ(count_, 1u);
  EXPECT_EQ(used_, record_);
  EXPECT_EQ(buffer_[0], 0);   // kind
  EXPECT_EQ(buffer_[1], 0x20);  // content
  EXPECT_EQ(buffer_[2], 23);  // level
  uint16_t language;
  // The language starts at the odd offset 3, so it is copied out instead of read through a wider
  // pointer.
  std::memcpy(&language, &buffer_[3], 2);
  EXPECT_EQ(language, 6011);
  EXPECT_STREQ(reinterpret_cast<const char*>(&buffer_[5]), (dir_ / "us.dic").c_str());
  EXPECT_EQ(buffer_[record_], 0xEE);
}

TEST_F(FindDictsTest, OneByteShortAnswers93WithNoCount) {
  EXPECT_EQ(find(0, static_cast<uint32_t>(record_ - 1)), 93);
  EXPECT_EQ(count_, 0u);
}

TEST_F(FindDictsTest, FolderModeListsEachFolderOnce) {
  ASSERT_EQ(find(1, 1000), kRcOk);
  // Folder mode writes plain text, a slash and a semicolon after the folder, and used_ counts no
  // closing zero.
  std::string text = dir_.string() + "/;";
  EXPECT_EQ(count_, 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer_.data()), used_), text);
  EXPECT_EQ(find(1, static_cast<uint32_t>(text.size() - 1)), 93);
  EXPECT_EQ(count_, 0u);
}

TEST_F(FindDictsTest, ListingPast64KiBCountsItsBytesInFullWidth) {
  // 400 records of about 200 bytes: some 80,000 bytes, more than a 16-bit
  // count holds.
  std::vector<uint8_t> image = compileList(kTenLemmas);
  // Starts with the us.dic record from SetUp, which is why 401 entries are expected and not 400.
  size_t expected = record_;
  for (int i = 0; i < 400; ++i) {
    // Built by appends: gcc 12 warns falsely on a chain of string additions.
    std::string name = std::to_string(1000 + i);
    name.append(130, 'n').append(".dic");
    write(name, image);
    expected += 5 + (dir_ / name).string().size() + 1;
  }
  // With a shorter total the test would still pass, yet prove nothing about the width of the
  // count.
  ASSERT_GT(expected, 65536u);
  ASSERT_EQ(find(0, static_cast<uint32_t>(expected)), kRcOk);
  EXPECT_EQ(count_, 401u);
  EXPECT_EQ(used_, expected);
  EXPECT_EQ(find(0, static_cast<uint32_t>(expected - 1)), 93);
  EXPECT_EQ(count_, 0u);
}

TEST_F(FindDictsTest, RefusedRequests) {
  LX_UINT used = 5, count = 5;
  char buffer[16];
  EXPECT_EQ(NlpFindDicts(0, 0, buffer, sizeof buffer, &used, &count), kRcNoContext);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(NlpFindDicts(handle_, 0, nullptr, 16, &used, &count), kRcNoReplyArea);
  // No search path is set on this context, and that alone makes the request fail.
  LX_HNLPSERV bare = startContext();
  EXPECT_EQ(NlpFindDicts(bare, 0, buffer, sizeof buffer, &used, &count), kRcUnexpected);
}

}  // namespace
}  // namespace qvx::lex::test
