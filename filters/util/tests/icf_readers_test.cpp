// The stream's field readers, record skipping and look-ahead.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "icf_input.h"
#include "qvx/icf/notation.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"

namespace qvx::filt {
namespace {

using icf::test::icf;
using test::StringInput;

// One read and what it must leave. Both input and rest are in the notation and are turned into
// bytes by icf().
struct ReaderCase {
  const char* reader;
  int32_t (*read)();
  const char* input;  // in the notation of qvx/icf/notation.h
  int32_t value;
  const char* rest;
};

TEST(FieldReaders, ValuesAndWhatTheyLeave) {
  // Forty digits do not fit an int32_t; the expected value is INT32_MAX, not a wrapped number. The
  // cases hold c_str() pointers into these strings, so the strings must live until the loop below
  // has ended.
  const std::string nines(40, '9');
  const std::string nineField = nines + "|";
  const std::string effs = std::string(20, 'F') + "|";
  // A | that ends a field is consumed, while a ] ends the record and is left for the caller. So
  // "1A|x" gives 0x1A = 26 and leaves x, but "ff]" gives 255 and leaves the ]. A lone 0 before ]
  // differs by reader: get_hex and get_long answer -1, get_dec answers 0.
  const ReaderCase cases[] = {
      {"get_hex", get_hex, "1A|x", 26, "x"},
      {"get_hex", get_hex, "x1y2|", 0x12, ""},
      {"get_hex", get_hex, "0|", 0, ""},
      {"get_hex", get_hex, "0]x", -1, "]x"},
      {"get_hex", get_hex, "ff]", 255, "]"},
      {"get_hex", get_hex, "|", 0, ""},
      {"get_hex", get_hex, "]", -1, "]"},
      {"get_hex", get_hex, "12", 18, ""},
      {"get_hex", get_hex, "0", -1, ""},
      {"get_hex", get_hex, "", -1, ""},
      {"get_hex", get_hex, effs.c_str(), INT32_MAX, ""},
      {"GetHex8", GetHex8, "4142", 0x41, "42"},
      {"GetHex8", GetHex8, "A|x", 10, "x"},
      {"GetHex8", GetHex8, "A]", 10, "]"},
      {"GetHex8", GetHex8, "|x", -1, "x"},
      {"GetHex8", GetHex8, "]", -1, "]"},
      {"GetHex8", GetHex8, "A", -1, ""},
      {"GetHex8", GetHex8, "", -1, ""},
      {"get_dec", get_dec, "-12|x", 12, "x"},
      {"get_dec", get_dec, "|", 0, ""},
      {"get_dec", get_dec, "]", -1, "]"},
      {"get_dec", get_dec, "0]", 0, "]"},
      {"get_dec", get_dec, "7", 7, ""},
      {"get_dec", get_dec, "0", -1, ""},
      {"get_dec", get_dec, "", -1, ""},
      {"get_dec", get_dec, nines.c_str(), INT32_MAX, ""},
      {"get_long", get_long, "0|", 0, ""},
      {"get_long", get_long, "0]", -1, "]"},
      {"get_long", get_long, "5]", 5, "]"},
      {"get_long", get_long, "0", -1, ""},
      {"get_long", get_long, nineField.c_str(), INT32_MAX, ""},
      {"b_get1b", b_get1b, "abc|x", 'c', "x"},
      {"b_get1b", b_get1b, "|", 0, ""},
      {"b_get1b", b_get1b, "x]", -1, "]"},
      {"b_get1b", b_get1b, "x", -1, ""},
      {"b_get1b", b_get1b, "a[DEF2]|q", '.', "q"},
      {"b_get1b", b_get1b, "[ABC1[DEF2]3]|q", '.', "q"},
      {"b_get1b", b_get1b, "[DEF]z|q", 'z', "q"},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(std::string(c.reader) + " on \"" + c.input + "\"");
    // A new StringInput for each case resets the byte input, so nothing pushed back in one case is
    // read in the next.
    StringInput input(icf(c.input));
    EXPECT_EQ(c.read(), c.value);
    // Has to come after the read, because rest() drains the input, pushed-back bytes included.
    EXPECT_EQ(StringInput::rest(), icf(c.rest));
  }
}

// The skipping readers run as a handler does: after the record's code.
struct SkipCase {
  const char* name;
  void (*skip)();
  const char* input;
  const char* rest;
};

// Fixes the code so that ThrowAwayIcf fits the argument-free skip pointer of SkipCase.
void throwAwayTab() { ThrowAwayIcf(StrToIcfCode("TAB")); }

TEST(RecordSkipping, StopsAfterTheRightRecordEnd) {
  // x_icf pairs each nested record with its own end: in "1|[DEF2]3]plain" the first ] closes DEF
  // and the second closes the record, leaving plain. x_icf2 stops at the first ] and leaves
  // "3]plain". A record without an end is skipped to the end of the input.
  const SkipCase cases[] = {
      {"nested record in a field", x_icf, "1|[DEF2]3]plain", "plain"},
      {"two levels of nesting", x_icf, "|[ABC|[DEF]]]after]more", "after]more"},
      {"record never ends", x_icf, "1|[DEF2]3", ""},
      {"without nesting", x_icf2, "1|[DEF2]3]plain", "3]plain"},
      {"up to a kind of record", throwAwayTab, "text[ABC]x[TAB1|[XYZ]]after", "after"},
      {"a false start of the code", throwAwayTab, "^TA^TAB]after", "after"},
      {"no such record", throwAwayTab, "text[ABC]", ""},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.name);
    StringInput input(icf(c.input));
    c.skip();
    EXPECT_EQ(StringInput::rest(), icf(c.rest));
  }
}

TEST(RecordSkipping, ThrowawySkipsOnlyTheRecordItIsAskedFor) {
  {
    StringInput input(icf("[NTB1|[DEF]]text"));
    EXPECT_EQ(throwawy(StrToIcfCode("NTB")), 0);
    EXPECT_EQ(StringInput::rest(), "text");
  }
  // With no NTB record next, the answer is -1 and the input comes back whole, also where it breaks
  // off inside the code, as in "[NT", or is empty.
  for (const char* other : {"[STB1]text", "{STB", "[NT", "text", ""}) {
    SCOPED_TRACE(other);
    StringInput input(icf(other));
    EXPECT_EQ(throwawy(StrToIcfCode("NTB")), -1);
    EXPECT_EQ(StringInput::rest(), icf(other));
  }
}

struct LookCase {
  const char* test;
  int32_t (*look)(int32_t code);
  const char* code;
  const char* input;
  int32_t answer;
};

TEST(LookAhead, InputIsUnchangedWhateverTheAnswer) {
  // The answer is 0 for found and -1 for not found. find_icf looks only a limited way ahead: a
  // record behind 25 characters is found, one behind 26 is not.
  const LookCase cases[] = {
      {"tst_icf", tst_icf, "TAB", "[TAB1]", 0},
      {"tst_icf", tst_icf, "TAB", "x^TAB", 0},  // the first byte is not examined
      {"tst_icf", tst_icf, "TAB", "[TAX]", -1},
      {"tst_icf", tst_icf, "TAB", "{{TAB", -1},
      {"tst_icf", tst_icf, "TAB", "[TA", -1},
      {"tst_icf", tst_icf, "TAB", "", -1},
      {"find_icf", find_icf, "HNL", "some text[HNL0]", 0},
      {"find_icf", find_icf, "HNL", "[HNL]", 0},
      {"find_icf", find_icf, "HNL", "[STY]x[HNL]", -1},  // only the first ESC counts
      {"find_icf", find_icf, "HNL", "twenty-six characters here[HNL]", -1},
      {"find_icf", find_icf, "HNL", "twenty-five characters...[HNL]", 0},
      {"find_icf", find_icf, "HNL", "no record at all", -1},
      {"find_icf", find_icf, "HNL", "", -1},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(std::string(c.test) + " " + c.code + " on \"" + c.input + "\"");
    StringInput input(icf(c.input));
    EXPECT_EQ(c.look(StrToIcfCode(c.code)), c.answer);
    EXPECT_EQ(StringInput::rest(), icf(c.input));
  }
}

TEST(LookAhead, WorksOnInputThatWasPushedBack) {
  // Readers look ahead over bytes that an earlier reader gave back, more of
  // them than the push-back keeps in memory.
  const std::string pushed = std::string(1500, 'p') + icf("[HNL]");
  StringInput input(icf("tail"));
  // Push-back is last in, first out, so the bytes go in from the last to the first and are then
  // read in their written order, ahead of "tail".
  for (auto c = pushed.rbegin(); c != pushed.rend(); ++c) b_unget(static_cast<unsigned char>(*c));
  // Leaves 10 of the 1500 p in front of the record, near enough for find_icf to reach it.
  for (int i = 0; i < 1490; ++i) ASSERT_EQ(b_getc(), 'p');
  EXPECT_EQ(find_icf(StrToIcfCode("HNL")), 0);
  EXPECT_EQ(find_icf(StrToIcfCode("TAB")), -1);
  EXPECT_EQ(StringInput::rest(), std::string(10, 'p') + icf("[HNL]tail"));
}

struct StartCase {
  const char* input;
  int32_t number;
  const char* rest;
};

TEST(StreamStart, TakesTheDocumentRecordOnly) {
  // The number is 0 both when the DID record carries none and when there is no such record. A DID
  // record is taken together with what is nested in it; a cut-off "[DI" is given back whole.
  const StartCase cases[] = {
      {"[DID200]text", 200, "text"},
      {"[DID12|[XYZ]]text", 12, "text"},
      {"[DID0]text", 0, "text"},
      {"[DID]text", 0, "text"},
      {"[STY|Heading 1]text", 0, "[STY|Heading 1]text"},
      {"[DI", 0, "[DI"},
      {"plain text", 0, "plain text"},
      {"", 0, ""},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.input);
    StringInput input(icf(c.input));
    chk_icf();
    EXPECT_EQ(IcfDocumentNumber(), c.number);
    EXPECT_EQ(StringInput::rest(), icf(c.rest));
  }
}

}  // namespace
}  // namespace qvx::filt
