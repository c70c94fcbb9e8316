// The user dictionary file: a hand-laid file reads as its entries, written
// entries read back, and damage is refused rather than read past.
#include <gtest/gtest.h>

#include "qvx/userdict/userdict.h"

namespace qvx::userdict {
namespace {

// Kind 9, level 16, language 6011, two entries: "ab" (flags 4, info 07 08)
// and "b" (no flags, no info).
const std::vector<uint8_t> kTwoEntries = {
    'Q', 'V', 'X', 'U', 'D', 'I', 'C', '1', 9, 16, 0x17, 0x7B, 0, 0, 0, 2,
    2,   1,   2,   0,   4,   0,   2,   7,   8,
    1,   2,   0,   0,   0,   0};

// Parsing and writing are checked against the same bytes, so a layout mistake made identically in
// both directions still fails here. The language bytes 0x17 0x7B give 23 * 256 + 123 = 6011.
TEST(UserDictFile, HandLaidFileReadsAndWritesBackTheSame) {
  Header h;
  Entries e;
  ASSERT_TRUE(read(kTwoEntries.data(), kTwoEntries.size(), h, e));
  EXPECT_EQ(h.kind, 9);
  EXPECT_EQ(h.level, 16);
  EXPECT_EQ(h.language, 6011);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e.at(Term{1, 2}).flags, 4);
  EXPECT_EQ(e.at(Term{1, 2}).info, (std::vector<uint8_t>{7, 8}));
  EXPECT_TRUE(e.at(Term{2}).info.empty());
  std::vector<uint8_t> out;
  ASSERT_TRUE(write(h, e, out));
  EXPECT_EQ(out, kTwoEntries);
}

TEST(UserDictFile, DamageIsRefused) {
  // Each call patches one byte in a fresh copy, so cases stay independent. Offsets to know: 15 is
  // the count's low byte, 16 the first term's length, 17 its first byte, 22 the low byte of its
  // information length, 25 the second term's length.
  auto with = [](size_t at, uint8_t value) {
    std::vector<uint8_t> f = kTwoEntries;
    f[at] = value;
    return f;
  };
  std::vector<uint8_t> extra = kTwoEntries;
  extra.push_back(0);
  // Several values sit right at a limit: information length 9 at offset 22 asks for one byte more
  // than the 8 left after it, and 3 at offset 17 makes the first term {3, 2}, which sorts after
  // {2}.
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"another magic", with(7, '2')},
      {"count one more", with(15, 3)},
      {"count one less", with(15, 1)},
      {"empty term", with(16, 0)},
      {"term past the end", with(25, 200)},
      {"information past the end", with(22, 9)},
      {"terms out of order", with(17, 3)},
      {"the same term twice",
       {'Q', 'V', 'X', 'U', 'D', 'I', 'C', '1', 9, 16, 0, 0, 0, 0, 0, 2, 1, 5, 0, 0, 0, 0, 1, 5, 0, 0, 0, 0}},
      {"a byte left over", extra},
  };
  for (const auto& c : cases) {
    Header h;
    Entries e;
    EXPECT_FALSE(read(c.file.data(), c.file.size(), h, e)) << c.what;
  }
  // Every truncation is refused.
  for (size_t n = 0; n < kTwoEntries.size(); ++n) {
    Header h;
    Entries e;
    EXPECT_FALSE(read(kTwoEntries.data(), n, h, e)) << n;
  }
}

// Both sides of the term limit are tried, 255 bytes accepted and 256 refused; 65536 information
// bytes are one more than the 16-bit length field can express.
TEST(UserDictFile, TermsThatCannotBeStoredAreRefusedByTheWriter) {
  std::vector<uint8_t> out;
  EXPECT_FALSE(write({}, Entries{{Term{}, {}}}, out));
  EXPECT_FALSE(write({}, Entries{{Term(256, 1), {}}}, out));
  EXPECT_TRUE(write({}, Entries{{Term(255, 1), {}}}, out));
  EXPECT_FALSE(write({}, Entries{{Term{1}, Stored{0, std::vector<uint8_t>(65536)}}}, out));
}

}  // namespace
}  // namespace qvx::userdict
