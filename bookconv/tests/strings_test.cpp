// The string service and the vocabulary.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "convtest.h"
#include "ground/words/unistr.h"
#include "ground/words/vocab.h"

using namespace qvx::conv;

namespace {

// Cuts a comparison result down to -1, 0 or 1, so the table can state a direction without fixing
// the size of the difference: 32 gives 1 - 0 = 1, and -7 gives 0 - 1 = -1.
int sign(int value) { return (value > 0) - (value < 0); }

struct CmpniCase {
  const char* a;
  const char* b;
  uint16_t n;
  int expected;  // sign
};

// Folding takes 0x20 off a byte, so DEL (0x7F) meets "_" (0x5F). The pair 0xE4 and 0xC4 also lies
// 0x20 apart yet must stay unequal, which pins the upper end of the folded range. In the last row
// 0x80 counts as 128 and sorts above "a"; read as a signed char it would be -128 and turn the sign
// round.
TEST(StringService, CmnUniCmpniFoldsBytes0x61To0x7FOnly) {
  const CmpniCase cases[] = {
      {"a", "A", 1, 0},
      {"{", "[", 1, 0},            // 0x7B folds onto 0x5B
      {"~\x7F", "^_", 2, 0},       // as do 0x7E and DEL
      {"\xE4", "\xC4", 1, 1},      // bytes from 0x80 up stay
      {"version", "VERSION", 7, 0},
      {"abc", "ABD", 2, 0},        // only n characters count
      {"abc", "ABD", 3, -1},
      {"ab", "abc", 5, -1},        // a shorter string ends early
      {"", "", 5, 0},
      {"x", "y", 0, 0},            // n = 0: empty copies
      {"\x80", "a", 1, 1},         // unsigned bytes
  };
  for (const CmpniCase& c : cases)
    EXPECT_EQ(sign(CmnUniCmpni(-1, c.a, c.b, c.n)), c.expected) << c.a << " / " << c.b << " / " << c.n;
}

TEST(StringService, CmnUniCmpniComparesLongStringsWhole) {
  // Longer than any scratch buffer: the difference at 290 still counts.
  std::string a(300, 'x'), b(300, 'X');
  // The strings differ only in case except here, where "x" folds to "X" (0x58) and meets "Y"
  // (0x59), hence a negative result. With n = 289 the last index compared is 288, so the
  // difference stays out of reach.
  b[290] = 'Y';
  EXPECT_EQ(CmnUniCmpni(-1, a.c_str(), b.c_str(), 289), 0);
  EXPECT_LT(CmnUniCmpni(-1, a.c_str(), b.c_str(), 300), 0);
}

// 0xE4 is 228 and "z" is 122, so the first is greater only when bytes are taken as unsigned; as a
// signed char it would be -28.
TEST(StringService, OtherComparisonsTreatBytesAsUnsigned) {
  EXPECT_GT(CmnUniCmp("\xE4", "z"), 0);
  EXPECT_GT(CmnUniCmpn("\xE4x", "zx", 2), 0);
  EXPECT_EQ(CmnUniCmpi(-1, "Version", "VERSION"), 0);
  // The counted comparison, CmnUniCmpni, calls this same pair equal, so the two can't be swapped
  // for each other where text holds braces or brackets.
  EXPECT_NE(CmnUniCmpi(-1, "{", "["), 0);  // only letters fold here
}

TEST(StringService, CmnUniCpynPadsAndAddsNoTerminatorWhenLonger) {
  // One byte more than the n = 5 passed below: the sixth shows whether the copy keeps to its
  // count.
  char field[6];
  std::memset(field, '#', sizeof field);
  CmnUniCpyn(field, "ab", 5);
  // The explicit length of 6 keeps the padding zeros in the comparison; a plain C string would end
  // after "ab".
  EXPECT_EQ(std::string(field, 6), std::string("ab\0\0\0#", 6));
  std::memset(field, '#', sizeof field);
  CmnUniCpyn(field, "abcdefgh", 5);
  EXPECT_EQ(std::string(field, 6), "abcde#");
}

TEST(StringService, CmnUniCatnAppendsAtMostNAndATerminator) {
  char text[16] = "ab";
  // Guard just past the expected end: "cd" goes to indexes 2 and 3 and the terminator to 4, so
  // index 5 must keep its mark.
  text[5] = '#';
  CmnUniCatn(text, "cdefg", 2);
  EXPECT_STREQ(text, "abcd");
  EXPECT_EQ(text[5], '#');
}

TEST(StringService, SecondOpenWithoutCloseIsNotedAndSucceeds) {
  int32_t token = 0;
  // Capture starts before the first open, so the single expected line also proves that an open
  // with a token of 0 prints nothing.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Scm_Sopen(200, 437, "ephu*.tab", &token), 0);
  EXPECT_EQ(Scm_Sopen(200, 850, "ephu*.tab", &token), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Executing Scm_Sopen when lToken already defined\n");
  EXPECT_EQ(token, -1);
}

// Builds the lists anew for each test in that test's own state and frees them before the state
// goes.
class Vocabulary : public testing::Test {
 protected:
  void SetUp() override { BuildUniStrings(scope.state()); }
  void TearDown() override { FreeUniStrings(strings); }
  convtest::StateScope scope;
  // Must stay declared after scope: members are initialised in order of declaration, and this
  // reference binds into the state that scope holds.
  Q7UniStrings& strings = scope.state().uni;
};

// Each count is one more than the highest index that EntriesStandAtTheirNumbers looks up in that
// list, for example 183 and index 182, so a list that changes length needs both tests changed.
TEST_F(Vocabulary, HasTheSevenListsInFull) {
  EXPECT_EQ(strings.sNumNILVerb, 73);
  EXPECT_EQ(strings.sNumILVerb, 41);
  EXPECT_EQ(strings.sNumP2Verb, 3);
  EXPECT_EQ(strings.sNumUTEnd, 2);
  EXPECT_EQ(strings.sNumUETag, 1);
  EXPECT_EQ(strings.sNumUMisc, 183);
  EXPECT_EQ(strings.sNumUAttrib, 44);
}

// The entries the passes take by number, read off the lists by hand.
TEST_F(Vocabulary, EntriesStandAtTheirNumbers) {
  struct Entry {
    char** list;
    int index;
    const char* word;
  };
  // Built inside the test body because the list pointers are copied here and are only set once
  // SetUp has run.
  const Entry entries[] = {
      {strings.ppuzUMisc, 0, "'"},
      {strings.ppuzUMisc, 3, " "},
      {strings.ppuzUMisc, 4, "0"},
      {strings.ppuzUMisc, 13, "9"},
      {strings.ppuzUMisc, 18, ":"},
      {strings.ppuzUMisc, 19, "c.sp 1 p"},
      {strings.ppuzUMisc, 25, "csummary "},
      {strings.ppuzUMisc, 26, "SR"},
      {strings.ppuzUMisc, 35, "SPT"},
      {strings.ppuzUMisc, 36, "SI "},
      {strings.ppuzUMisc, 42, "ST  "},
      {strings.ppuzUMisc, 48, "L"},
      {strings.ppuzUMisc, 49, "clanguage="},
      {strings.ppuzUMisc, 72, "cldrdots=NODOT"},
      {strings.ppuzUMisc, 77, "clrecl=255"},
      {strings.ppuzUMisc, 79, "csubject "},
      {strings.ppuzUMisc, 80, "cfont "},
      {strings.ppuzUMisc, 87, "c.rev "},
      {strings.ppuzUMisc, 88, "PIC"},
      {strings.ppuzUMisc, 100, "1.3"},
      {strings.ppuzUMisc, 101, "0 H0"},
      {strings.ppuzUMisc, 108, "_ UNDERSCORE"},
      {strings.ppuzUMisc, 117, "9 HP9"},
      {strings.ppuzUMisc, 135, "Y MDQUAL"},
      {strings.ppuzUMisc, 136, "NUL"},
      {strings.ppuzUMisc, 137, ""},
      {strings.ppuzUMisc, 138, "\xC4"},
      {strings.ppuzUMisc, 149, "\xB1"},
      {strings.ppuzUMisc, 150, "LNK"},
      {strings.ppuzUMisc, 159, "cz "},
      {strings.ppuzUMisc, 160, "creflow=on"},
      {strings.ppuzUMisc, 173, "XREF"},
      {strings.ppuzUMisc, 174, "cbldvers="},
      {strings.ppuzUMisc, 180, "\n"},
      {strings.ppuzUMisc, 181, "1.3.1 QUARN 2.3"},
      {strings.ppuzUMisc, 182, "BREAK"},
      {strings.ppuzUNILVerb, 0, "ABSTRACT"},
      {strings.ppuzUNILVerb, 25, "H0"},
      {strings.ppuzUNILVerb, 34, "H9"},
      {strings.ppuzUNILVerb, 47, "P"},
      {strings.ppuzUNILVerb, 54, "TABLE"},
      {strings.ppuzUNILVerb, 62, "TITLE"},
      {strings.ppuzUNILVerb, 66, "VERSION"},
      {strings.ppuzUNILVerb, 69, "QUIREPK"},
      {strings.ppuzUNILVerb, 72, "BREAK"},
      {strings.ppuzUILVerb, 0, "?"},
      {strings.ppuzUILVerb, 6, "HP0"},
      {strings.ppuzUILVerb, 23, "I1"},
      {strings.ppuzUILVerb, 40, "SYM"},
      {strings.ppuzUP2Verb, 0, "chdlevel "},
      {strings.ppuzUP2Verb, 2, "cselect "},
      {strings.ppuzUTEnd, 1, " "},
      {strings.ppuzUETag, 0, "/"},
      {strings.ppuzUAttrib, 0, "BLINES="},
      {strings.ppuzUAttrib, 3, "CODEPAGE="},
      {strings.ppuzUAttrib, 19, "LEVEL="},
      {strings.ppuzUAttrib, 20, "LID="},
      {strings.ppuzUAttrib, 43, "SPEC="},
  };
  for (const Entry& e : entries) EXPECT_STREQ(e.list[e.index], e.word) << "index " << e.index;
}

// Ties the named indexes to the words they must reach: an entry inserted ahead of one of these
// words shifts it, and the lookup fails here until the constant moves too.
TEST_F(Vocabulary, IndexNamesMatchTheirWords) {
  EXPECT_STREQ(strings.ppuzUMisc[misc::kLrecl], "clrecl=255");
  EXPECT_STREQ(strings.ppuzUMisc[misc::kCz], "cz ");
  EXPECT_STREQ(strings.ppuzUNILVerb[blk::kVersion], "VERSION");
  EXPECT_STREQ(strings.ppuzUNILVerb[blk::kDd], "DD");
  EXPECT_STREQ(strings.ppuzUILVerb[inl::kHrt], "HRT");
  EXPECT_STREQ(strings.ppuzUAttrib[attr::kCodepage], "CODEPAGE=");
}

TEST_F(Vocabulary, SecondBuildKeepsTheFirstAndLeavesTheServiceClosed) {
  char** first = strings.ppuzUMisc;
  EXPECT_EQ(BuildUniStrings(scope.state()), 0);
  // The same pointer shows that the second call left the lists in place, so pointers already taken
  // from them stay good.
  EXPECT_EQ(strings.ppuzUMisc, first);
  // A state apart from the fixture's, with lists not yet built, so this call does the full build;
  // TearDown does not reach it, and the test frees its lists itself.
  ConverterState other;
  Q7UniStrings& fresh = other.uni;
  BuildUniStrings(other);
  EXPECT_EQ(other.lToken, 0);
  FreeUniStrings(fresh);
  // The struct belongs to the state and outlives its lists, so it can still be read after the
  // free.
  EXPECT_EQ(fresh.ppuzUMisc, nullptr);
  EXPECT_EQ(fresh.sNumUMisc, 0);
}

}  // namespace
