// The information block: pieces cleaned as they are stored, encoded and
// read back, merged, and damaged blocks refused.
#include <gtest/gtest.h>

#include "userdict/infoblock.h"

namespace qvx::lex::userdict {
namespace {

constexpr uint8_t B = 191, C = 155;  // blank and comma

TEST(UserInfoBlock, PiecesAreCleanedAsStored) {
  const struct {
    const char* what;
    Piece given;
    Piece hyphOrMorp;  // as a one-word piece
    Piece dbpcOrSyn;   // as a list piece
  } cases[] = {
      {"leading blanks go", {B, B, 1, 2}, {1, 2}, {1, 2}},
      {"a word ends at a blank, a list keeps one between items", {1, B, 2}, {1}, {1, B, 2}},
      {"both end at NUL", {1, 0, 2}, {1}, {1}},
      {"a list loses the blank after a comma", {1, C, B, 2}, {1, C}, {1, C, 2}},
      {"a list loses a blank before a blank or comma and at its end", {1, B, B, 2, B, C, 3, B}, {1}, {1, B, 2, C, 3}},
  };
  for (const auto& c : cases) {
    // The record takes non-const pointers, so the const table row is copied; all five pieces point
    // into this one buffer, which has to live until infoOf has read it.
    Piece data = c.given;
    LX_ADDINFO r{};
    r.HyphData = r.MorpData = r.DBPCData = r.SynData = r.UserData = data.data();
    r.HyphLength = r.MorpLength = r.DBPCLength = r.SynLength = r.UserLength = static_cast<LX_USHORT>(data.size());
    Info info = infoOf(r);
    EXPECT_EQ(info.hyph, c.hyphOrMorp) << c.what;
    EXPECT_EQ(info.morp, c.hyphOrMorp) << c.what;
    EXPECT_EQ(info.dbpc, c.dbpcOrSyn) << c.what;
    EXPECT_EQ(info.syn, c.dbpcOrSyn) << c.what;
    EXPECT_EQ(info.user, c.given) << c.what;  // as given
    // The zeroed record leaves AbbrEOS at 0, so exactly the five piece flags are expected, and no
    // case here cleans a piece down to nothing.
    EXPECT_EQ(info.flags, kInfoHyph | kInfoMorp | kInfoDbpc | kInfoSyn | kInfoUser) << c.what;
  }
}

TEST(UserInfoBlock, EncodesInStoredOrderAndReadsBack) {
  Info info;
  info.flags = kInfoAbbrEos | kInfoSyn | kInfoUser | kInfoDbpc;
  info.dbpc = {9};
  info.syn = {1, 2};
  info.user = {0xFF};
  // A piece whose flag is clear takes no bytes, not even a zero length: 2 for the flags, then 2+1,
  // 2+2 and 2+1 for the three pieces give 12.
  std::vector<uint8_t> block = encodeInfo(info);
  // flags, DBPC, Syn, User: each length big-endian.
  EXPECT_EQ(block, (std::vector<uint8_t>{0x40, 0x54, 0, 1, 9, 0, 2, 1, 2, 0, 1, 0xFF}));
  Info back;
  ASSERT_TRUE(decodeInfo(block.data(), block.size(), back));
  EXPECT_EQ(back.flags, info.flags);
  EXPECT_EQ(back.syn, info.syn);
  EXPECT_EQ(back.user, info.user);
  EXPECT_TRUE(encodeInfo(Info{}).empty());  // nothing to store: no block
  // Cuts of 1 to 11 bytes must all fail, wherever they fall: in the flags, in a length or in a
  // piece. Zero is left out because an empty block is what an Info with nothing to store encodes
  // to.
  for (size_t n = 1; n < block.size(); ++n) EXPECT_FALSE(decodeInfo(block.data(), n, back)) << n;
  // The pieces must use up the block exactly, so one spare byte is refused too.
  block.push_back(0);
  EXPECT_FALSE(decodeInfo(block.data(), block.size(), back));
}

TEST(UserInfoBlock, MergeFillsOnlyWhatIsMissing) {
  Info fresh, stored;
  fresh.syn = {1};
  fresh.flags = kInfoSyn;
  stored.syn = {2};
  stored.morp = {3};
  stored.flags = kInfoSyn | kInfoMorp | kInfoAbbrEos;
  // Both sides have a Syn piece and the fresh one stays; Morp comes from the stored side, and so
  // does the abbreviation flag, which has no piece of its own.
  mergeMissing(fresh, stored);
  EXPECT_EQ(fresh.syn, Piece{1});
  EXPECT_EQ(fresh.morp, Piece{3});
  EXPECT_EQ(fresh.flags, kInfoSyn | kInfoMorp | kInfoAbbrEos);
}

}  // namespace
}  // namespace qvx::lex::userdict
