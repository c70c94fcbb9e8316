// The Japanese dictionary kinds at activation: an indexed dictionary
// (kind 6) laid out by hand, and word lists (kind 7) read into a tree.
#include "dict/dict.h"
#include "dict/japanese/jadict.h"
#include "dictfixture.h"

namespace qvx::lex::test {
namespace {

// Activates Japanese dictionaries of kinds 6 and 7 and looks at the structures behind them. jsFile
// builds a small valid indexed file, and the damage test changes one field of it per case or cuts
// it short. The word list tests write lines of double-byte words and search the resulting tree
// with juFindWord. Both ways go through record, which leads from a token to the loaded dictionary,
// whose impl is cast according to the kind.
void be16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
  f[at] = static_cast<uint8_t>(v >> 8);
  f[at + 1] = static_cast<uint8_t>(v);
}
// The table block and the index store the low byte first, unlike the header fields, which be16
// writes.
void le16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
  f[at] = static_cast<uint8_t>(v);
  f[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Blocks of 64 bytes: the header in blocks 0-7, the table block in 8, the
// index (two entries) in 9, one tree page from block 10.
std::vector<uint8_t> jsFile() {
  // Ten blocks of 64 bytes make 640, where the tree page begins.
  std::vector<uint8_t> f(640 + kJsPageSize);
  f[0] = 0x16;
  f[1] = 0x20;
  f[2] = 23;
  be16(f, 14, 64);
  be16(f, 94, kJapanese);
  // The header names places by block: 9 is byte 576 for the index, 10 is byte 640 for the pages,
  // and 8 is byte 512 for the tables.
  be16(f, 436, 9);
  be16(f, 438, 2);
  be16(f, 442, 10);
  be16(f, 445, 0);  // one page
  be16(f, 450, 8);
  // Each pair is an entry count and an entry size: 8 + 4 + 2 + 20 gives 34 bytes of table data,
  // which follow the four pairs at 528.
  const uint16_t tables[4][2] = {{1, 8}, {2, 2}, {1, 2}, {1, 20}};
  for (int t = 0; t < 4; ++t) {
    le16(f, 512 + 4 * t, tables[t][0]);
    le16(f, 512 + 4 * t + 2, tables[t][1]);
  }
  // Each byte holds the low part of its own offset, so a test can tell where a loaded table byte
  // came from. The last table starts at 542, and its byte 19 is the one from 561.
  for (size_t i = 528; i < 528 + 34; ++i) f[i] = static_cast<uint8_t>(i);  // the tables' bytes
  // Index entries are six bytes long, a character code first and the tree position two bytes in.
  le16(f, 576, 0x889F);
  le16(f, 582, 0x88A0);
  f[584] = 1;  // tree position 1
  return f;
}

class JapaneseDicts : public ActivateTest {
 protected:
  void SetUp() override {
    ActivateTest::SetUp();
    searchPath();
  }
  // Tokens count from 1 and the slots from 0. The token must belong to an active dictionary.
  DictRecord& record(int token) {
    return *static_cast<DictRecord*>(findContext(handle_)->dicts[token - 1].dictionary);
  }
};

TEST_F(JapaneseDicts, IndexedDictionaryOpensWithItsIndexAndTables) {
  write("lxqjpn.dic", jsFile());
  ASSERT_EQ(activate("lxqjpn.dic"), kRcOk);
  EXPECT_EQ(reply_.dict_type, 6);
  EXPECT_EQ(reply_.dict_version, 23);
  EXPECT_EQ(reply_.lang_code, kJapanese);
  const JsDict& js = *static_cast<const JsDict*>(record(1).impl);
  EXPECT_EQ(js.indexCount, 2u);
  EXPECT_EQ(js.pages, 1u);
  EXPECT_EQ(js.area[0], 0x9F);  // the index as read, little-endian
  EXPECT_EQ(js.area[6 + 2], 1);
  EXPECT_EQ(js.tables[0][0], 528 % 256);
  EXPECT_EQ(js.tables[3][19], (528 + 33) % 256);
  EXPECT_EQ(js.pageMap[0], 0xFFFF);
  EXPECT_EQ(js.slotOwner[31], -1);
  EXPECT_EQ(deactivate({1}), kRcOk);
}

TEST_F(JapaneseDicts, DamagedIndexedDictionariesAnswer9AndStayInactive) {
  // Every case starts from a fresh file, so damages do not add up.
  auto with = [](void (*change)(std::vector<uint8_t>&)) {
    std::vector<uint8_t> f = jsFile();
    change(f);
    return f;
  };
  // The last case gives the second index entry 0x8800, below the 0x889F of the first; the codes
  // have to rise.
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"another language", with([](std::vector<uint8_t>& f) { be16(f, 94, 4841); })},
      {"table A entries of 10 bytes", with([](std::vector<uint8_t>& f) { le16(f, 514, 10); })},
      {"table D entries of 40 bytes", with([](std::vector<uint8_t>& f) { le16(f, 526, 40); })},
      {"index past the file", with([](std::vector<uint8_t>& f) { be16(f, 436, 100); })},
      {"table block past the file", with([](std::vector<uint8_t>& f) { be16(f, 450, 0xFFFF); })},
      {"tables past the file", with([](std::vector<uint8_t>& f) { le16(f, 520, 0xFFFF); })},
      {"pages past the file", with([](std::vector<uint8_t>& f) { be16(f, 445, 5); })},
      {"index out of order", with([](std::vector<uint8_t>& f) { le16(f, 582, 0x8800); })},
  };
  for (const auto& c : cases) {
    write("bad.dic", c.file);
    EXPECT_EQ(activate("bad.dic"), kRcUnknownForm) << c.what;
  }
  std::vector<uint8_t> good = jsFile();
  // The cuts begin with an empty file, and as 61 does not divide the block size they fall at
  // changing places within the blocks.
  for (size_t n = 0; n < good.size(); n += 61) {
    write("cut.dic", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
    EXPECT_EQ(activate("cut.dic"), kRcUnknownForm) << n;
  }
  EXPECT_EQ(deactivate({1}), kRcTokenNotOpen);
}

const std::string kJuHead = "QVXWL1.0 K7\x1cJAPANESE\n";

TEST_F(JapaneseDicts, WordListLinesAreReadOrRefused) {
  // The first three word lines are read and the last four refused. The literal is split before the
  // digit 5 because the hex escape would otherwise take it in.
  std::string list = kJuHead +
                     "\x88\x9f\x88\xa0 1,3 ; a comment\n"  // categories 1 and 3
                     "  \x88\x9f\t38\r\n"                // category 38
                     "\n   \n"                            // empty lines add nothing
                     "\x88\x9f" "5\n"                     // a digit right after the word
                     "\x88\xa1 39\n"                      // no category 39
                     "abc 1\n"                            // no word
                     "\x88\xa2 2 x\n"                     // another character
                     "\x88\n";                            // a lead byte alone
  write("user.jpn", std::vector<uint8_t>(list.begin(), list.end()));
  ASSERT_EQ(activate("user.jpn"), kRcSomeLeftOut);
  EXPECT_EQ(reply_.dict_type, 7);
  EXPECT_EQ(reply_.dict_version, 16);
  EXPECT_EQ(reply_.lang_code, kJapanese);
  const JuDict& ju = *static_cast<const JuDict*>(record(1).impl);
  // The code in inner occurs only as the second character of the longer word, so it must not be
  // found as a word itself.
  const uint16_t two[] = {0x889F, 0x88A0}, one[] = {0x889F}, refused[] = {0x88A1}, inner[] = {0x88A0};
  // A result of 0 means not found, so it is ruled out before the result is used to index nodes.
  ASSERT_NE(juFindWord(ju, two, 2), 0u);
  // Category 1 is the top bit of the first mask byte: 1 and 3 give 0x80 + 0x20 = 0xA0.
  EXPECT_EQ(ju.nodes[juFindWord(ju, two, 2)].mask[0], 0xA0);
  ASSERT_NE(juFindWord(ju, one, 1), 0u);
  // Category 38 is bit 37 from the top: byte 4, and 0x80 shifted right by 5 is 0x04. Category 5 of
  // the later line for this word belongs in byte 0 and leaves this one alone.
  EXPECT_EQ(ju.nodes[juFindWord(ju, one, 1)].mask[4], 0x04);
  EXPECT_EQ(juFindWord(ju, refused, 1), 0u);
  EXPECT_EQ(juFindWord(ju, inner, 1), 0u);
  EXPECT_EQ(deactivate({1}), kRcOk);
}

TEST_F(JapaneseDicts, LongListsGrowTheTreeAndOverlongLinesEndTheLoad) {
  std::string list = kJuHead;
  // Trail bytes start at 0x40, above the blank, digits, comma and semicolon, so none can be taken
  // for list syntax.
  for (int lead = 0; lead < 20; ++lead)
    for (int trail = 0; trail < 188; ++trail)
      list += {static_cast<char>(0x89 + lead), static_cast<char>(0x40 + trail), ' ', '1', '\n'};
  write("big.jpn", std::vector<uint8_t>(list.begin(), list.end()));
  ASSERT_EQ(activate("big.jpn"), kRcOk);
  const JuDict& ju = *static_cast<const JuDict*>(record(1).impl);
  // Each one-character word takes one node, and position 0 is no word: 1 + 3760 = 3761.
  EXPECT_EQ(ju.nextFree, 1u + 20 * 188);  // past the first chunk of 3000 nodes
  for (int lead = 0; lead < 20; ++lead)
    for (int trail = 0; trail < 188; ++trail) {
      // Looks up every word again after the growth, from 0x8940 to 0x9CFB, so a link lost on the
      // way would show.
      const uint16_t word[] = {static_cast<uint16_t>((0x89 + lead) << 8 | (0x40 + trail))};
      ASSERT_NE(juFindWord(ju, word, 1), 0u) << lead << " " << trail;
    }
  // With its line feed this line has 1023 bytes and passes, though the list then holds no word.
  // One blank more refuses the whole file, not just the line.
  std::string fits = kJuHead + std::string(1022, ' ') + "\n";
  std::string over = kJuHead + std::string(1023, ' ') + "\n";
  write("fits.jpn", std::vector<uint8_t>(fits.begin(), fits.end()));
  write("over.jpn", std::vector<uint8_t>(over.begin(), over.end()));
  EXPECT_EQ(activate("fits.jpn"), kRcOk);
  EXPECT_EQ(activate("over.jpn"), kRcUnknownForm);
}

}  // namespace
}  // namespace qvx::lex::test
