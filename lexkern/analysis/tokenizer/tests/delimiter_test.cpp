// The boundary rule through NlpIsDelimiter on the default table, and the
// replacement and read-out of a context's delimiter table.
#include <cstring>

#include "tokfix.h"

namespace qvx::lex::test {
namespace {

class Delimiters : public TokFixture {
 protected:
  // The current page's byte of a character code.
  LX_ULONG byteOf(uint16_t code) { return ctx_->currentPage->tables->reverse[code]; }
};

// Answer 97 makes the middle character a delimiter, 98 leaves it in the word, and 108 is the
// hyphen between letters. The pair value goes in and comes back: a hyphen between two digits sets
// it to 1, and a digit after a paired full stop stays in the word and clears it.
TEST_F(Delimiters, BoundaryRuleOnTheDefaultTable) {
  struct Case {
    const char* what;
    uint16_t prev, ch, next;  // character codes
    LX_ULONG pairIn;
    uint16_t answer;
    LX_ULONG pairOut;
  };
  // These are indexes into the page's reverse table, not bytes; byteOf turns them into bytes, so
  // 0x72 in the cases is a code as well.
  const uint16_t a = 1, b = 2, one = 65, two = 66, blank = 191, stop = 63, hyphen = 28;
  const Case cases[] = {
      {"letter after letter", a, b, a, 0, 98, 0},
      {"blank", a, blank, b, 0, 97, 0},
      {"hyphen between letters", a, hyphen, b, 0, 108, 0},
      {"hyphen between digits pairs", one, hyphen, two, 0, 98, 1},
      {"hyphen before a blank", a, hyphen, blank, 0, 97, 0},
      {"apostrophe between letters", a, 27, b, 0, 98, 0},
      {"middle dot between letters", a, 62, b, 0, 98, 0},
      {"0x72 after a delimiter before a digit", blank, 0x72, one, 0, 98, 0},
      {"0x72 between letters", a, 0x72, b, 0, 97, 0},
      {"full stop between letters", a, stop, b, 0, 97, 0},
      {"full stop repeating", stop, stop, blank, 0, 98, 0},
      {"question mark repeating", 117, 117, a, 0, 98, 0},
      {"question mark, pair set, next differs", 117, 117, a, 1, 97, 0},
      {"digit after a paired full stop", stop, one, two, 1, 98, 0},
      {"letter after a full stop", stop, a, b, 0, 97, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, since the call writes its answer back through the pointer.
    LX_ULONG pair = c.pairIn;
    EXPECT_EQ(NlpIsDelimiter(handle_, byteOf(c.prev), byteOf(c.ch), byteOf(c.next), 0, &pair),
              c.answer);
    EXPECT_EQ(pair, c.pairOut);
  }
}

TEST_F(Delimiters, RefusesNullsAndUnknownContexts) {
  LX_ULONG pair = 0;
  unsigned char table[256] = {};
  EXPECT_EQ(NlpIsDelimiter(handle_, 'a', '.', 'b', 0, nullptr), 5);
  // The other arguments are valid here, so 28 can come from the unknown handle alone.
  EXPECT_EQ(NlpIsDelimiter(99, 'a', '.', 'b', 0, &pair), 28);
  EXPECT_EQ(NlpSetDelimTable(handle_, nullptr, 256), 5);
  EXPECT_EQ(NlpQryDelimTable(handle_, nullptr, 256), 5);
  EXPECT_EQ(NlpSetDelimTable(99, table, 256), 28);
  EXPECT_EQ(NlpQryDelimTable(99, table, 256), 28);
}

TEST_F(Delimiters, SetAndQueryTheTable) {
  unsigned char got[300];
  std::memset(got, 0xEE, sizeof got);
  ASSERT_EQ(NlpQryDelimTable(handle_, got, 300), 73);
  EXPECT_EQ(std::memcmp(got, kDefaultClassTable, 256), 0);
  EXPECT_EQ(got[256], 0xEE);  // 256 bytes, not 300

  // Filled again, so that got[3] can show that a query of 3 bytes stops there.
  std::memset(got, 0xEE, sizeof got);
  ASSERT_EQ(NlpQryDelimTable(handle_, got, 3), 73);
  EXPECT_EQ(std::memcmp(got, kDefaultClassTable, 3), 0);
  EXPECT_EQ(got[3], 0xEE);

  // Ten bytes overlay the first ten classes only.
  unsigned char ten[10];
  std::memset(ten, 9, sizeof ten);
  ASSERT_EQ(NlpSetDelimTable(handle_, ten, sizeof ten), 73);
  ASSERT_EQ(NlpQryDelimTable(handle_, got, 256), 73);
  EXPECT_EQ(std::memcmp(got, ten, 10), 0);
  EXPECT_EQ(std::memcmp(got + 10, kDefaultClassTable + 10, 246), 0);

  // A whole table changes the page's classes: the apostrophe now delimits.
  unsigned char table[256];
  // Starts from the defaults, which also takes back the ten classes set above.
  std::memcpy(table, kDefaultClassTable, 256);
  // The index is the character code 27, while the call below passes the apostrophe as a byte. With
  // the default table the answer between letters is 98.
  table[27] = 8;
  ASSERT_EQ(NlpSetDelimTable(handle_, table, 300), 73);
  LX_ULONG pair = 0;
  EXPECT_EQ(NlpIsDelimiter(handle_, 'a', '\'', 'b', 0, &pair), 97);
}

}  // namespace
}  // namespace qvx::lex::test
