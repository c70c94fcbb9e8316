// The write filter's nested input: input functions and copies stacked over
// the stream, skipping up to a record with everything given back when it
// never comes, and the records skipped that way (special sequences,
// generated text, a paragraph end joined after a line break).
#include <gtest/gtest.h>

#include <filesystem>

#include "bifw_test_support.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/spill.h"
#include "qvx/j7j.h"
#include "state/output.h"
#include "stream/input/input.h"

namespace qvx::bifw::test {
namespace input_test {

using qvx::filt::b_getc;
using qvx::filt::b_unget;
using qvx::filt::StrToIcfCode;
using qvx::filt::test::writeFile;

std::string R(const char* code, const std::vector<std::string>& fields = {}) {
  return Record(code, fields);
}

// Everything the input still holds.
std::string Rest() {
  std::string rest;
  for (int c = b_getc(); c != -1; c = b_getc()) rest.push_back(static_cast<char>(c));
  return rest;
}

std::string Drain(int buffer) {
  std::string text;
  for (int c = qvx::filt::bufget(buffer); c != -1; c = qvx::filt::bufget(buffer))
    text.push_back(static_cast<char>(c));
  return text;
}

int32_t Code(const char* text) { return StrToIcfCode(text); }

// ---- skipping with give-back -----------------------------------------------------------

TEST(SkipWithGiveBack, StopsAfterTheRecordOrGivesEverythingBack) {
  struct Case {
    const char* name;
    std::string stream;
    const char* limit;  // null: no limit
    int answer;
    std::string rest;
  };
  const std::string esi = R("ESI");
  const std::string ecm = R("ECM");
  const Case cases[] = {
      {"text and records up to the record go", "ab" + R("BBT") + "c" + esi + "after", nullptr, 0,
       "after"},
      {"a paragraph end passed is told", "a" + R("HNL", {"1"}) + "b" + esi + "after", nullptr, 1,
       "after"},
      {"a record nested in a field is not the end", R("CMT", {esi}) + "x" + esi + "after", nullptr,
       0, "after"},
      // Nothing was passed over when all comes back: a caller that ends a
      // paragraph for a skipped paragraph end would end one too many.
      {"the record never comes", "a" + R("HNL") + "b", nullptr, 0, "a" + R("HNL") + "b"},
      {"the limit record stays in the input", "a" + R("HNL") + ecm + "b" + esi, "ECM", 1,
       ecm + "b" + esi},
      {"the record before the limit", "a" + esi + ecm, "ECM", 0, ecm},
      {"a cut record head is text", "a\x1b\x1dST" + esi + "b", nullptr, 0, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int answer = -1;
    std::string rest;
    RunInside(
        [&] {
          WriterState& w = Writer();
          answer = c.limit ? EatUntilAndIncludingButLimitedBy(w, Code("ESI"), Code(c.limit))
                           : EatUntilAndIncluding(w, Code("ESI"));
          rest = Rest();
        },
        c.stream);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST(SkipWithGiveBack, BytesPushedBackBeforeTheSkipComeBackToo) {
  std::string rest;
  RunInside(
      [&] {
        // A reader looked at two bytes and gave them back before the skip.
        int first = b_getc(), second = b_getc();
        b_unget(second);
        b_unget(first);
        EatUntilAndIncluding(Writer(), Code("ESI"));
        rest = Rest();
      },
      "xy" + R("HNL") + "z");
  EXPECT_EQ(rest, "xy" + R("HNL") + "z");
}

TEST(SkipWithGiveBack, GivenBackTextIsNotSkippedAgain) {
  std::string rest;
  int second = -1;
  RunInside(
      [&] {
        WriterState& w = Writer();
        EatUntilAndIncluding(w, Code("ESI"));
        EXPECT_EQ(b_getc(), 'a');
        // While the given-back text is read, a second skip does nothing.
        second = EatUntilAndIncluding(w, Code("HNL"));
        rest = Rest();
        // Read to its end, the given-back text is taken off like an input
        // function of its own; the skip's buffer goes with it.
        EXPECT_EQ(PopRedirectInput(w), 1);
        EXPECT_EQ(w.OOPsBuffer, kNoBuffer);
        EXPECT_EQ(PopRedirectInput(w), 0);
      },
      "a" + R("BSI") + "b" + R("HNL") + "c");
  EXPECT_EQ(second, 0);
  EXPECT_EQ(rest, R("BSI") + "b" + R("HNL") + "c");
}

// ---- the stacks ---------------------------------------------------------------------------

std::string served;
size_t servedAt = 0;
int FromServed() { return servedAt < served.size() ? static_cast<unsigned char>(served[servedAt++]) : -1; }

TEST(InputStacks, RedirectionsPastTheLimitAreCountedAndToldOnce) {
  MessageLog log;
  std::vector<int> depths;
  std::string rest;
  RunInside([&] {
    WriterState& w = Writer();
    served = "abc" + R("HNL") + "d";
    servedAt = 0;
    for (int i = 0; i < kMaxRedirectDepth + 2; ++i)
      EXPECT_EQ(PushRedirectInput(w, FromServed), i < kMaxRedirectDepth) << i;
    EXPECT_TRUE(RedirectStackFull(w));
    // A skip that finds no room for its given-back text still gives it all back.
    EXPECT_EQ(EatUntilAndIncluding(w, Code("ESI")), 0);
    EXPECT_EQ(w.OOPsBuffer, kNoBuffer);
    rest = Rest();
    for (int depth = PopRedirectInput(w); depth > 0; depth = PopRedirectInput(w)) depths.push_back(depth);
    EXPECT_EQ(b_getc(), -1);  // the stream itself is empty
  });
  EXPECT_EQ(rest, "abc" + R("HNL") + "d");
  ASSERT_EQ(depths.size(), static_cast<size_t>(kMaxRedirectDepth + 2));
  EXPECT_EQ(depths.front(), kMaxRedirectDepth + 2);
  EXPECT_EQ(depths.back(), 1);
  ASSERT_EQ(log.numbered(7047).size(), 1u);
  EXPECT_NE(log.numbered(7047)[0].text.find("50"), std::string::npos);
}

TEST(InputStacks, CopiesHoldWhatWasTakenFromTheInput) {
  MessageLog log;
  std::string outer, inner, overflowed, rest;
  RunInside(
      [&] {
        WriterState& w = Writer();
        int first = b_getc();  // '0', read before any copy
        int a = OpenBuffer(64), b = OpenBuffer(64);
        qvx::filt::bufput('p', a);  // held before it copies
        ASSERT_TRUE(PushCopyInput(w, a));
        b_unget(first);  // given back with nothing copied yet: 'p' stays
        b_getc();        // '0'
        b_getc();        // '1'
        ASSERT_TRUE(PushCopyInput(w, b));
        b_getc();  // '2'
        int taken = b_getc();
        b_unget(taken);  // '3' given back: neither copy keeps it
        PopCopyInput(w);
        b_getc();  // '3' again, into the outer copy only
        PopCopyInput(w);
        b_getc();  // '4', copied nowhere
        outer = Drain(a);
        inner = Drain(b);
        // Past the limit a copy is counted and receives nothing.
        std::vector<int> buffers;
        for (int i = 0; i < kMaxCopyDepth + 1; ++i) {
          buffers.push_back(OpenBuffer(16));
          EXPECT_EQ(PushCopyInput(w, buffers.back()), i < kMaxCopyDepth);
        }
        b_getc();
        overflowed = Drain(buffers.back());
        EXPECT_EQ(Drain(buffers.front()), "5");
        for (int i = 0; i < kMaxCopyDepth + 1; ++i) PopCopyInput(w);
        rest = Rest();
        for (int& buffer : buffers) CloseBuffer(buffer);
        CloseBuffer(a);
        CloseBuffer(b);
      },
      "0123456");
  EXPECT_EQ(outer, "p0123");
  EXPECT_EQ(inner, "2");
  EXPECT_EQ(overflowed, "");
  EXPECT_EQ(rest, "6");
  EXPECT_EQ(log.numbered(7047).size(), 1u);
}

// ---- records skipped through it ----------------------------------------------------------------

struct Case {
  const char* name;
  std::string stream;
  std::string document;
  std::string paragraph;
};

TEST(SkippedRecords, SpecialSequencesGeneratedTextAndJoinedParagraphs) {
  const Case cases[] = {
      {"a special sequence is left out", "a" + R("BSI") + "b" + R("HNL") + "c" + R("ESI") + "d", "",
       "ad"},
      {"a special sequence that never ends is kept", "a" + R("BSI") + "bc", "", "abc"},
      {"generated text within a paragraph", "see " + R("BGT", {"0"}) + "12" + R("EGT") + " here", "",
       "see  here"},
      // The paragraph ends the generated text held become one.
      {"generated paragraphs end the paragraph once",
       "a" + R("BGT", {"1"}) + "x" + R("HNL") + "y" + R("HNL") + R("EGT") + "b",
       "\r\n<p>\r\na", "b"},
      {"generated text of another kind stays", "a" + R("BGT", {"2"}) + "x" + R("EGT") + "b", "",
       "axb"},
      {"a line break before a paragraph end and a style joins them",
       "a" + R("NLN") + R("HNL") + R("STY", {"Normal"}) + R("SBF", {"240"}) + R("STE") + "b", "",
       "a<hrt>\r\nb"},
      {"a paragraph end without a style after it stays",
       "a" + R("NLN") + R("HNL") + "b", "\r\n<p>\r\na<hrt>\r\n", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inside inside = RunInside(ReadThroughMainPass, c.stream);
    EXPECT_EQ(inside.document, c.document);
    EXPECT_EQ(inside.paragraph, c.paragraph);
  }
}

TEST(SkippedRecords, ASkipThatReachesTheEndOfAnIncludedDocumentReturnsToTheIncludingOne) {
  TempDir dir;
  writeFile(dir.file("inc.icf"), R("DID", {"1"}) + "in" + R("BSI") + "side");
  Conversion conversion;
  conversion.stream = R("SYT", {"Normal"}) + "before " + R("FIC", {dir.file("inc.icf"), "0"}) +
                      " after" + R("HNL");
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  EXPECT_NE(out.body.find("<p>\r\nbefore inside after\r\n"), std::string::npos) << out.body;
}

}  // namespace input_test
}  // namespace qvx::bifw::test
