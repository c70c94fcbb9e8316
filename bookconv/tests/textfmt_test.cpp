// The text formatter on small inputs whose lines are worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "pass0_testkit.h"
#include "bif/bytescan.h"
#include "bif/format/textfmt.h"
#include "bif/format/textfmt_edit.h"

namespace qvx::conv {
namespace {

using test::format;
using test::leftText;
using convtest::MessageLog;
using test::Pass0State;

// Code page 437 box characters.
const std::string V = "\xB3", H = "\xC4";
const std::string TL = "\xDA", TR = "\xBF", BL = "\xC0", BR = "\xD9";

std::string rep(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

struct LayoutCase {
  const char* name;
  TFSTRUCT tf;
  std::string input;
  std::string expected;
  uint16_t width;   // usWidth afterwards
  uint16_t height;  // lines written
};

TFSTRUCT with(TFSTRUCT tf, void (*change)(TFSTRUCT&)) {
  change(tf);
  return tf;
}

class TxtFmtLayout : public ::testing::Test {
 protected:
  void check(const LayoutCase& c) {
    TFSTRUCT tf = c.tf;
    int16_t rc = -99;
    EXPECT_EQ(format(tf, c.input, state_, &rc), c.expected) << c.name;
    EXPECT_EQ(rc, 0) << c.name;
    EXPECT_EQ(tf.usWidth, c.width) << c.name;
    EXPECT_EQ(tf.usHeight, c.height) << c.name;
  }
  Pass0State state_;
};

TEST_F(TxtFmtLayout, WrapsWordsAtTheWidth) {
  const LayoutCase cases[] = {
      {"wrap", leftText(20), "The quick brown fox jumps over the lazy dog",
       "The quick brown fox\njumps over the lazy\ndog", 20, 3},
      // A word that fills the line exactly stays on it.
      {"exact fit", leftText(9), "aaaa bbbb cc", "aaaa bbbb\ncc", 9, 2},
      {"first-line and hanging offsets",
       with(leftText(20), [](TFSTRUCT& t) { t.usFLOffset = 2; t.usOffset = 4; }),
       "one two three four five six", "  one two three four\n    five six", 20, 2},
      // A word wider than the line widens it and the whole text is laid out again.
      {"word wider than the line", leftText(5), "ab abcdefgh cd", "ab\nabcdefgh\ncd", 8, 3},
      {"joined source lines", leftText(40), "one\ntwo", "one two", 40, 1},
      {"source line ending in a blank", leftText(40), "one \ntwo", "one two", 40, 1},
      {"trailing blanks", leftText(40), "one   ", "one", 40, 1},
      {"blank lines first", with(leftText(10), [](TFSTRUCT& t) { t.usBLines = 2; }), "x", "\n\nx", 10, 3},
      // A literal tag start character takes its column.
      {"literal tag start", leftText(5), "a<<>b cd", "a<<>b\ncd", 5, 2},
      // Inline tags take no room.
      {"inline tags", leftText(7), "<HP2>aaa</HP2> <HP1>bbb</HP1> c",
       "<HP2>aaa</HP2> <HP1>bbb</HP1>\nc", 7, 2},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(TxtFmtLayout, AlignsLines) {
  const LayoutCase cases[] = {
      // Centred text ignores both offsets.
      {"centre", with(leftText(11), [](TFSTRUCT& t) { t.eAlign = CENTER; t.usFLOffset = 3; t.usOffset = 3; }),
       "abc", "    abc", 11, 1},
      // A difference of 1 gives no indent.
      {"centre, difference 1", with(leftText(4), [](TFSTRUCT& t) { t.eAlign = CENTER; }), "abc", "abc", 4, 1},
      {"right", with(leftText(10), [](TFSTRUCT& t) { t.eAlign = RIGHT; }), "abc de", "    abc de", 10, 1},
      {"right, two lines", with(leftText(6), [](TFSTRUCT& t) { t.eAlign = RIGHT; }), "abc defg",
       "   abc\n  defg", 6, 2},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(TxtFmtLayout, DrawsBorders) {
  auto box = [](TFSTRUCT& t) { t.eLBorder = t.eRBorder = t.eTBorder = t.eBBorder = SOLID; };
  auto sides = [](TFSTRUCT& t) { t.eLBorder = t.eRBorder = SOLID; };
  const LayoutCase cases[] = {
      {"box", with(leftText(10), box), "abc",
       TL + rep(H, 8) + TR + "\n" + V + "abc     " + V + "\n" + BL + rep(H, 8) + BR, 10, 3},
      {"box, offset", with(with(leftText(10), box), [](TFSTRUCT& t) { t.usFLOffset = 3; }), "abc",
       TL + rep(H, 8) + TR + "\n" + V + "  abc   " + V + "\n" + BL + rep(H, 8) + BR, 10, 3},
      // Emphasis is closed around every border character and opened again.
      {"emphasis around borders", with(leftText(8), sides), "<HP2>aaa bbb</HP2>",
       V + "<HP2>aaa   </HP2>" + V + "<HP2>\n</HP2>" + V + "<HP2>bbb</HP2>   " + V, 8, 2},
      {"centre between borders", with(with(leftText(9), sides), [](TFSTRUCT& t) { t.eAlign = CENTER; }),
       "ab", V + "  ab   " + V, 9, 1},
      {"right between borders", with(with(leftText(9), sides), [](TFSTRUCT& t) { t.eAlign = RIGHT; }),
       "ab", V + "     ab" + V, 9, 1},
      // An empty text draws only the borders that are set.
      {"empty text", with(leftText(6), [](TFSTRUCT& t) { t.usBLines = 1; t.eTBorder = t.eBBorder = SOLID; }),
       "", "\n" + rep(H, 6) + "\n" + rep(H, 6), 6, 3},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(TxtFmtLayout, TabTagsReachTheirColumns) {
  const LayoutCase cases[] = {
      // 1440 twips are column 10, 2880 column 20.
      {"HPOS", leftText(30), "ab<HPOS POSITION=1440>cd<HPOS POSITION=2880> ef",
       "ab<HPOS POSITION=1440>        cd<HPOS POSITION=2880>        ef", 30, 1},
      {"position behind the text", leftText(30), "abcdef<HPOS POSITION=288>gh",
       "abcdef<HPOS POSITION=288>gh", 30, 1},
      // SKIPOFF tabs the first line only; the words after it widen the text
      // (4 + 6 tab blanks + "one two three" is 23 columns), and the lines
      // after a hard return hang at the offset.
      {"SKIPOFF", with(leftText(20), [](TFSTRUCT& t) { t.usOffset = 10; }),
       "<HP2>term</HP2><SKIPOFF POSITION=1440>one two three<HRT>four",
       "<HP2>term</HP2><SKIPOFF POSITION=1440>      one two three\n          four", 23, 2},
      // A SKIPOFF after the first line is no tab.
      {"SKIPOFF on a later line", leftText(20), "one<HRT>two<SKIPOFF POSITION=1440>three",
       "one\ntwo<SKIPOFF POSITION=1440>three", 20, 2},
  };
  for (const auto& c : cases) check(c);
}

// Every word after a tab tag counts the line before it: at width 20 the word
// "ij" would end at column 21, so the width becomes 21 (and "ij" then fills
// the line exactly, which ends it) where plain text would wrap.
TEST_F(TxtFmtLayout, WordsAfterATabWidenTheLine) {
  const LayoutCase cases[] = {
      {"after HPOS", leftText(20), "ab<HPOS POSITION=1440>cd ef gh ij kl",
       "ab<HPOS POSITION=1440>        cd ef gh ij\nkl", 21, 2},
      {"plain text wraps", leftText(20), "ab        cd ef gh ij kl", "ab        cd ef gh\nij kl", 20, 2},
      // The tab holds under any alignment, without the blanks to its column:
      // "ab" "cd" "ef" right-aligned at width 6 become one line 7 wide.
      {"right-aligned", with(leftText(6), [](TFSTRUCT& t) { t.eAlign = RIGHT; }),
       "ab<HPOS POSITION=1440>cd ef", "ab<HPOS POSITION=1440>cd ef", 7, 1},
  };
  for (const auto& c : cases) check(c);
}

// A tab line grows only as far as a book line (255 columns): a word that
// would take it further goes to the next line rather than being cut from
// the book. "ab", the tab to column 10 and "cd " take 13 columns; 250 more
// would make 263, so the long word starts the next line, whose width it sets.
TEST_F(TxtFmtLayout, TabLineStopsGrowingAtABookLine) {
  const std::string word(250, 'w');
  MessageLog log;
  check({"book line", leftText(74), "ab<HPOS POSITION=1440>cd " + word,
         "ab<HPOS POSITION=1440>        cd\n" + word, 250, 2});
  EXPECT_EQ(log.count(5375), 0);
}

// Expanded cells (a table's first layout, leading blanks kept): a hard
// line's last word counts its whole line, so the cell widens to "aaa bbb"
// rather than wrapping it.
TEST_F(TxtFmtLayout, ExpandedCellsWidenToTheirHardLines) {
  auto expand = [](TFSTRUCT& t) { t.bExpandCells = 1; };
  const struct {
    const char* name;
    bool expand;
    bool keepBlanks;
    std::string expected;
    uint16_t width, height;
  } cases[] = {
      {"expanded", true, true, "aaa bbb\nccc", 7, 2},
      {"not expanded", false, true, "aaa\nbbb\nccc", 5, 3},
      {"blanks not kept", true, false, "aaa\nbbb\nccc", 5, 3},
  };
  for (const auto& c : cases) {
    state_.g.bKeepLeadingBlanks = c.keepBlanks ? 1 : 0;
    check({c.name, c.expand ? with(leftText(5), expand) : leftText(5), "aaa bbb<HRT>ccc", c.expected,
           c.width, c.height});
  }
  state_.g.bKeepLeadingBlanks = 0;
}

TEST_F(TxtFmtLayout, HotLinksAreClosedAtLineEndAndReopened) {
  const LayoutCase cases[] = {
      {"wrapped link", leftText(12), "see <L REFID=x>the long link</L> now",
       "see <L REFID=x>the long</L>\n<L REFID=x>link</L> now", 12, 2},
      // A link takes the punctuation after it.
      {"punctuation", leftText(40), "a <HDREF REFID=h1>ref</HDREF>.Next",
       "a <HDREF REFID=h1>ref.</HDREF> Next", 40, 1},
      {"blank before a link", leftText(40), "(<CIT>x</CIT>)", "( <CIT>x)</CIT>", 40, 1},
      {"blank after a link", leftText(40), "<CIT>x</CIT>y", "<CIT>x</CIT> y", 40, 1},
      // Punctuation taken in: a blank follows unless a blank does already.
      {"punctuation before a tag", leftText(40), "<L REFID=x>link</L>.<HP2>bold</HP2>",
       "<L REFID=x>link.</L> <HP2>bold</HP2>", 40, 1},
      {"punctuation before a line feed", leftText(40), "<L REFID=x>link</L>.\nNext",
       "<L REFID=x>link.</L> Next", 40, 1},
      {"punctuation before a blank", leftText(40), "<L REFID=x>link</L>, and",
       "<L REFID=x>link,</L> and", 40, 1},
      {"punctuation at the end", leftText(40), "<CIT>x</CIT>.", "<CIT>x.</CIT>", 40, 1},
      // A picture reference with SPEC= stands as an empty element.
      {"artwork", leftText(40), "a <ARTWORK NAME=p SPEC=AUTOGEN>b",
       "a <ARTWORK NAME=p SPEC=AUTOGEN></ARTWORK> b", 40, 1},
      // Reopened without its SPEC value.
      {"artwork wrapped", leftText(6), "<ARTWORK NAME=p SPEC=AUTOGEN>one two</ARTWORK>",
       "<ARTWORK NAME=p SPEC=AUTOGEN>one</ARTWORK>\n<ARTWORK NAME=p>two</ARTWORK>", 6, 2},
  };
  for (const auto& c : cases) check(c);
}

// At a right border the padding comes before the link's end tag; on the next
// line the link opens again ahead of the left border.
TEST_F(TxtFmtLayout, LinkAtABorder) {
  auto sides = [](TFSTRUCT& t) { t.eLBorder = t.eRBorder = SOLID; };
  check({"link across two bordered lines", with(leftText(8), sides), "<L REFID=x>aaa bbb</L>",
         V + "<L REFID=x>aaa   </L>" + V + "\n<L REFID=x>" + V + "bbb</L>   " + V, 8, 2});
  check({"link at an indent", with(leftText(8), [](TFSTRUCT& t) { t.usOffset = 2; }),
         "<L REFID=x>aaa bbbbb</L>", "<L REFID=x>aaa</L>\n<L REFID=x>  bbbbb</L>", 8, 2});
}

TEST_F(TxtFmtLayout, HardReturnsAndBreaks) {
  auto breaks = [](TFSTRUCT& t) { t.bAllowBreak = 1; t.usFLOffset = 1; t.usOffset = 2; };
  auto sides = [](TFSTRUCT& t) { t.eLBorder = t.eRBorder = SOLID; };
  auto keep = [](TFSTRUCT& t) { t.bHRT = 1; };
  const LayoutCase cases[] = {
      // A BREAK line is no line of the height: only the last line counts.
      {"break line", with(leftText(20), breaks), "one<HRT>two", " one\n<BREAK> 1 2\n  two", 20, 1},
      {"two break lines", with(leftText(20), breaks), "one<HRT>two<HRT>three",
       " one\n<BREAK> 1 2\n  two\n<BREAK> 1 2\n  three", 20, 1},
      {"hard return without breaks", leftText(20), "one<HRT>two", "one\ntwo", 20, 2},
      // With a side border a hard return ends the line plainly.
      {"hard return between borders", with(with(leftText(10), breaks), sides), "one<HRT>two",
       V + "one     " + V + "\n" + V + " two    " + V, 10, 2},
      // Kept source lines: each line feed is a hard return, empty lines stay.
      {"kept lines", with(leftText(20), keep), "a\n\n  b", "a\n\n  b", 20, 3},
      {"index entries take no room", leftText(5), "abc<I1>long entry</I1> de",
       "abc<I1>long entry</I1>\nde", 5, 2},
      // Tags after the last word stay in the output.
      {"closing tag after a full line", leftText(4), "<HP2>aaaa </HP2>", "<HP2>aaaa</HP2>", 4, 1},
  };
  for (const auto& c : cases) check(c);
}

TEST(TxtFmt, ExactSpacingStopsAtTheLineLimit) {
  Pass0State state;
  TFSTRUCT tf = leftText(2);
  tf.eSpace = EXACT;
  tf.usHeight = 3;
  int16_t rc = 0;
  EXPECT_EQ(format(tf, "aa bb cc dd ee", state, &rc), "aa\nbb\ncc");
  EXPECT_EQ(rc, TXT_HEIGHT_REACHED);
  EXPECT_EQ(tf.usHeight, 3);
}

// The EXACT limit counts only lines ended by a line feed: BREAK lines pass it.
TEST(TxtFmt, BreakLinesDoNotReachTheLineLimit) {
  Pass0State state;
  TFSTRUCT tf = leftText(10);
  tf.eSpace = EXACT;
  tf.usHeight = 2;
  tf.bAllowBreak = 1;
  int16_t rc = -1;
  EXPECT_EQ(format(tf, "aa<HRT>bb<HRT>cc", state, &rc), "aa\n<BREAK> 0 0\nbb\n<BREAK> 0 0\ncc");
  EXPECT_EQ(rc, TXT_OK);
  EXPECT_EQ(tf.usHeight, 1);
  tf = leftText(10);
  tf.eSpace = EXACT;
  tf.usHeight = 2;
  EXPECT_EQ(format(tf, "aa<HRT>bb<HRT>cc", state, &rc), "aa\nbb");
  EXPECT_EQ(rc, TXT_HEIGHT_REACHED);
}

TEST(TxtFmt, MissingInputAndTagAtTheEnd) {
  Pass0State state;
  TFSTRUCT tf = leftText(10);
  buffer noText{nullptr, 0};
  buffer* out = createBuffer(8);
  EXPECT_EQ(TxtFmt(state.conv, &tf, &noText, out), TXT_NO_INPUT);
  EXPECT_EQ(tf.sRC, TXT_NO_INPUT);
  EXPECT_STREQ(out->bufferPtr, "");
  freeBuffer(out);
  int16_t rc = 0;
  format(tf, "abc <", state, &rc);
  EXPECT_EQ(rc, TXT_TAG_AT_END);
}

TEST(TxtFmt, LongLinksAndManyTabsDoNotOverflow) {
  Pass0State state;
  // A start tag far longer than any fixed copy would hold, reopened on every line.
  const std::string tag = "<L REFID=" + std::string(400, 'r') + ">";
  TFSTRUCT tf = leftText(5);
  EXPECT_EQ(format(tf, tag + "aaa bbb</L>", state), tag + "aaa</L>\n" + tag + "bbb</L>");
  // More tab tags on one line than a fixed table of slots would take.
  std::string tabs;
  for (int i = 0; i < 2000; ++i) tabs += "<HPOS POSITION=0>";
  tf = leftText(10);
  EXPECT_EQ(format(tf, tabs + "x", state), tabs + "x");
}

// A word longer than a line image may hold (a data URL) keeps what fits
// and loses the rest; the conversion goes on, and the words after it stay.
TEST(TxtFmt, OverlongWordIsCutToWhatALineHolds) {
  Pass0State state;
  MessageLog log;
  TFSTRUCT tf = leftText(74);
  EXPECT_EQ(format(tf, std::string(1100, 'w') + " tail", state), std::string(1023, 'w') + "\ntail");
  EXPECT_EQ(log.count(-5108), 0);
  // Two such words each lose their own rest; the text between them stays.
  tf = leftText(74);
  EXPECT_EQ(format(tf, "head " + std::string(1024, 'w') + " mid " + std::string(2000, 'v'), state),
            "head\n" + std::string(1023, 'w') + "\nmid\n" + std::string(1023, 'v'));
  // Tags inside the word stay; they take no room.
  tf = leftText(74);
  EXPECT_EQ(format(tf, "<HP2>" + std::string(1030, 'w') + "</HP2>", state), "<HP2>" + std::string(1023, 'w') + "</HP2>");
}

TEST(TxtFmt, OffsetsBeyondAnyLineEndTheConversion) {
  Pass0State state;
  MessageLog log;
  TFSTRUCT tf = leftText(74);
  tf.usFLOffset = 65000;
  EXPECT_EQ(convtest::abortCodeOf([&] { format(tf, std::string(1000, 'w'), state); }), -5002);
  EXPECT_GT(log.count(-5108), 0);
  // The message quotes the word that passed the limit, not the words
  // already placed on its line.
  MessageLog second;
  tf = leftText(65100);
  tf.usFLOffset = 65000;
  EXPECT_EQ(convtest::abortCodeOf([&] { format(tf, "ab " + std::string(1000, 'w'), state); }), -5002);
  EXPECT_EQ(test::textOf(second, -5138), std::string(1000, 'w'));
}

TEST(TxtFmt, LinesWiderThanABookLineAreReported) {
  Pass0State state;
  MessageLog log;
  TFSTRUCT tf = leftText(74);
  EXPECT_EQ(format(tf, std::string(300, 'w'), state), std::string(300, 'w'));
  EXPECT_EQ(tf.usWidth, 300);
  EXPECT_EQ(test::textOf(log, 5375), "300");
  MessageLog quiet;
  tf = leftText(74);
  format(tf, std::string(255, 'w'), state);
  EXPECT_EQ(quiet.count(5375), 0);
}

// A text with no tag in it is laid out a line at a time; one with a tag
// goes word by word through the general layout. An index spot after the
// last word takes no room and only joins the last line, so the two layouts
// of the same words (runs of blanks, line feeds, words wider than the line,
// lines longer than a record, offsets, alignments, top and bottom borders,
// a line limit) must agree once the spot is taken out again: in the lines,
// the width and height written back, and the failure with its message.
TEST(TxtFmt, PlainTextLaysOutAsTheGeneralLayout) {
  Pass0State state;
  std::mt19937 random(83);
  const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const std::string spot = "<ISPOT ID=s>";
  struct Result {
    std::string lines;
    int16_t rc = 0, abort = 0;
    uint16_t width = 0, height = 0;
    std::string quoted;
    bool operator==(const Result&) const = default;
  };
  const auto run = [&](TFSTRUCT tf, const std::string& text) {
    Result r;
    MessageLog log;
    r.abort = convtest::abortCodeOf([&] { r.lines = format(tf, text, state, &r.rc); });
    r.width = tf.usWidth;
    r.height = tf.usHeight;
    r.quoted = test::textOf(log, -5138);
    return r;
  };
  for (int round = 0; round < 4000; ++round) {
    const bool huge = round % 50 == 0;  // words and lines past a record's limit
    std::string text(static_cast<size_t>(pick(0, 2)), ' ');
    if (pick(0, 5) == 0) text.insert(0, "\n");
    for (int words = pick(1, 40); words > 0; --words) {
      const int length = huge && pick(0, 3) == 0 ? pick(300, 1200) : pick(1, 12);
      for (int i = 0; i < length; ++i) text += static_cast<char>('a' + pick(0, 25));
      if (words == 1) break;
      const int gap = pick(0, 11);
      text += gap == 0    ? std::string("\n")
              : gap == 1  ? std::string(" \n ")
              : gap == 10 ? std::string("\n\n")
              : gap == 11 ? std::string("\n ")
                          : std::string(gap < 7 ? 1 : gap - 5, ' ');
    }
    if (pick(0, 5) == 0) text += pick(0, 1) == 0 ? "\n" : " \n";
    TFSTRUCT tf = leftText(static_cast<uint16_t>(huge ? pick(1, 1400) : pick(1, 80)));
    tf.usFLOffset = static_cast<uint16_t>(pick(0, 12));
    tf.usOffset = static_cast<uint16_t>(pick(0, 12));
    tf.eAlign = static_cast<HALIGN>(pick(0, 2));
    tf.eTBorder = pick(0, 4) == 0 ? SOLID : NONE;
    tf.eBBorder = pick(0, 4) == 0 ? SOLID : NONE;
    tf.usBLines = static_cast<uint16_t>(pick(0, 1));
    if (pick(0, 4) == 0) {
      tf.eSpace = EXACT;
      tf.usHeight = static_cast<uint16_t>(pick(0, 4));
    }
    const Result plain = run(tf, text);
    Result general = run(tf, text + spot);
    const size_t at = general.lines.rfind(spot);
    if (at != std::string::npos) general.lines.erase(at, spot.size());
    ASSERT_EQ(plain, general) << "round " << round << ": " << text;
  }
}

// A plain text's lines go straight into a work file's buffer as records:
// the lines formatText gives, each with CR LF, with the same width, height
// and result written back (words wider than the line included, which widen
// it and start the layout again). A text that is not plain (a tag, a blank
// line before it, a border, a line limit), a room a byte too small and a
// line longer than allowed take the usual way: the lines come back and the
// room is not used.
TEST(TxtFmt, RecordsGoIntoTheRoomAsTheLinesWouldBeWritten) {
  Pass0State state;
  std::mt19937 random(14);
  const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const char* const gaps[] = {" ", "  ", "\n", " \n ", "\n\n"};
  const auto asRecords = [](const std::string& lines) {
    std::string records;
    for (const char c : lines) records += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines.empty() ? records : records + "\r\n";
  };
  for (int round = 0; round < 2000; ++round) {
    std::string text = pick(0, 3) == 0 ? "\n " : "";
    for (int words = pick(1, 30); words > 0; --words) {
      const int length = pick(0, 20) == 0 ? pick(30, 100) : pick(1, 10);
      for (int i = 0; i < length; ++i) text += static_cast<char>('a' + pick(0, 25));
      if (words > 1) text += gaps[pick(0, 4)];
    }
    TFSTRUCT tf = leftText(static_cast<uint16_t>(pick(8, 80)));
    tf.usFLOffset = static_cast<uint16_t>(pick(0, 12));
    tf.usOffset = static_cast<uint16_t>(pick(0, 12));
    tf.eAlign = static_cast<HALIGN>(pick(0, 2));
    const int kind = round % 6;  // 0 and 5: plain
    if (kind == 1) tf.usBLines = 1;
    if (kind == 2) tf.eTBorder = SOLID;
    if (kind == 3) {
      tf.eSpace = EXACT;
      tf.usHeight = 2;
    }
    if (kind == 4) text += " <HP1>x</HP1>";
    SCOPED_TRACE(::testing::Message() << "round " << round << ": " << text);

    TFSTRUCT usual = tf;
    const std::string lines(formatText(state.conv, usual, text));
    const std::string records = asRecords(lines);
    std::string buffer(records.size() + 16, '#');
    RecordRoom room{buffer.data(), buffer.size(), kLongTextLine - 1};
    TFSTRUCT direct = tf;
    const std::string returned(formatRecords(state.conv, direct, text, room));
    EXPECT_EQ(direct.usWidth, usual.usWidth);
    EXPECT_EQ(direct.usHeight, usual.usHeight);
    EXPECT_EQ(direct.sRC, usual.sRC);
    const bool plain = kind == 0 || kind == 5;
    ASSERT_EQ(room.used, plain);
    if (!plain) {
      EXPECT_EQ(returned, lines);
      EXPECT_EQ(room.written, 0u);
      continue;
    }
    EXPECT_EQ(buffer.substr(0, room.written), records);
    if (records.empty()) continue;

    size_t longest = 0;
    for (size_t from = 0; from <= lines.size();) {
      const size_t end = std::min(lines.find('\n', from), lines.size());
      longest = std::max(longest, end - from);
      from = end + 1;
    }
    RecordRoom tight{buffer.data(), records.size() - 1, kLongTextLine - 1};
    RecordRoom strict{buffer.data(), buffer.size(), longest - 1};
    for (RecordRoom* refused : {&tight, &strict}) {
      TFSTRUCT again = tf;
      EXPECT_EQ(std::string(formatRecords(state.conv, again, text, *refused)), lines);
      EXPECT_FALSE(refused->used);
      EXPECT_EQ(refused->written, 0u);
      EXPECT_EQ(again.usHeight, usual.usHeight);
    }
  }
}

// The formatter keeps its strings from one paragraph to the next: what a
// paragraph leaves in them, one that ended the conversion half-way included,
// must not reach the next one; and the entry on a plain text lays out as the
// one on buffers does.
TEST(TxtFmt, AParagraphLaysOutAsAloneAfterOthers) {
  const std::string longLink = "<L REFID=" + std::string(300, 'r') + ">";
  struct Case {
    const char* name;
    TFSTRUCT tf;
    std::string input;
  };
  const Case cases[] = {
      {"wrapped words", leftText(12), "one two three four five six seven"},
      {"borders", with(leftText(10), [](TFSTRUCT& t) { t.eLBorder = t.eRBorder = t.eTBorder = SOLID; }),
       "boxed in text"},
      {"link reopened on each line", leftText(8), longLink + "aaa bbb ccc</L> d"},
      {"tab", leftText(30), "a<HPOS POSITION=1440>b c"},
      {"short", leftText(40), "x"},
  };
  std::vector<std::string> alone;
  for (const Case& c : cases) {
    Pass0State fresh;
    TFSTRUCT tf = c.tf;
    alone.push_back(format(tf, c.input, fresh));
  }
  Pass0State shared;
  MessageLog log;
  for (int round = 0; round < 2; ++round) {
    // Each round starts after a paragraph whose offsets stopped its layout.
    TFSTRUCT stopped = leftText(74);
    stopped.usFLOffset = 65000;
    ASSERT_EQ(convtest::abortCodeOf([&] { format(stopped, std::string(1000, 'w') + " tail", shared); }), -5002);
    for (size_t i = 0; i < std::size(cases); ++i) {
      TFSTRUCT onBuffers = cases[i].tf;
      EXPECT_EQ(format(onBuffers, cases[i].input, shared), alone[i]) << cases[i].name;
      TFSTRUCT onText = cases[i].tf;
      EXPECT_EQ(formatText(shared.conv, onText, cases[i].input.c_str()), alone[i]) << cases[i].name;
      EXPECT_EQ(onText.usWidth, onBuffers.usWidth) << cases[i].name;
      EXPECT_EQ(onText.usHeight, onBuffers.usHeight) << cases[i].name;
      EXPECT_EQ(onText.sRC, onBuffers.sRC) << cases[i].name;
    }
  }
}

// The input editor copies the text between line feeds and tags in runs;
// what it changes must still land at the right place in long and short runs.
TEST(TxtFmtEdit, LineFeedsAndLinksInRunsOfText) {
  const std::string longRun(300, 'w');
  struct Case {
    const char* name;
    bool keepLines;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"line feed between words", false, "one\ntwo\nthree", "one two three"},
      {"line feed after a blank", false, "one \ntwo", "one two"},
      {"kept line feeds", true, "one\ntwo\n", "one<HRT>two<HRT>"},
      {"blanks at the end go", false, "text   ", "text"},
      {"link parted from the words", false, "see<L>there</L>now", "see <L>there</L> now"},
      {"link takes the punctuation", false, "see <L>there</L>, now", "see <L>there,</L> now"},
      {"long runs around a link", false, longRun + "\n" + longRun + "<L>x</L>." + longRun,
       longRun + " " + longRun + " <L>x.</L> " + longRun},
      {"a tag start that begins no link", false, "a < b <HP2>c</HP2>", "a < b <HP2>c</HP2>"},
  };
  for (const Case& c : cases) {
    TFSTRUCT tf = test::leftText(60);
    tf.bHRT = c.keepLines;
    EXPECT_EQ(EditInBuffer(c.input.c_str(), tf, TagMarks{'<', '>'}), c.expected) << c.name;
  }
}

// The word phase finds a word's end eight bytes at a time: every position
// of the first blank or tag start within and across those eight, with
// letters above 0x7F and 0x01 around it (the bytes a borrow could mistake),
// and a text with neither.
TEST(BlankOrStop, FindsTheFirstBlankOrStopAtEveryPosition) {
  for (const char hit : {' ', '<'}) {
    for (size_t at = 0; at < 20; ++at) {
      std::string text(24, '\xE4');
      for (size_t i = 0; i < text.size(); i += 3) text[i] = '\x01';
      text[at] = hit;
      text[at + 2] = hit == ' ' ? '<' : ' ';  // a later one of the other kind
      SCOPED_TRACE(::testing::Message() << at << (hit == ' ' ? " blank" : " stop"));
      EXPECT_EQ(blankOrStopFrom(text.data(), 0, text.size(), '<'), at);
      EXPECT_EQ(blankOrStopFrom(text.data(), at + 1, text.size(), '<'), at + 2);
      EXPECT_EQ(blankOrStopFrom(text.data(), 0, at, '<'), at);  // ends before it
    }
  }
  const std::string plain("\x80\xA0\x21\x1F\x3C\x3D\x3B\x01\x00\xFF\x20", 11);
  EXPECT_EQ(blankOrStopFrom(plain.data(), 0, plain.size(), '='), 5u);
  EXPECT_EQ(blankOrStopFrom(plain.data(), 6, plain.size(), '='), 10u);
  EXPECT_EQ(blankOrStopFrom(plain.data(), 0, 10, '~'), 10u);
}

// The BIF reader's text run stops at a tag start, a carriage return or a
// zero byte, wherever it stands, and counts the line feeds before it; a tab
// or other control passes.
TEST(BlankOrStop, TextStopsAtEachOfItsThreeBytesAndCountsFeeds) {
  for (const char hit : {'<', '\r', '\0'}) {
    for (size_t at = 0; at < 40; ++at) {
      std::string text(48, 'a');
      for (size_t i = 1; i < text.size(); i += 4) text[i] = '\t';
      for (size_t i = 2; i < text.size(); i += 4) text[i] = '\x8D';
      for (size_t i = 3; i < text.size(); i += 7) text[i] = '\n';
      text[at] = hit;
      const auto feedsIn = [&text](size_t from, size_t to) {
        return static_cast<size_t>(std::count(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(to), '\n'));
      };
      SCOPED_TRACE(::testing::Message() << at << " byte " << static_cast<int>(hit));
      size_t feeds = 0;
      EXPECT_EQ(textStopFrom(text.data(), 0, text.size(), '<', feeds), at);
      EXPECT_EQ(feeds, feedsIn(0, at));
      feeds = 0;
      EXPECT_EQ(textStopFrom(text.data(), 0, at, '<', feeds), at);
      EXPECT_EQ(feeds, feedsIn(0, at));
      feeds = 1;
      EXPECT_EQ(textStopFrom(text.data(), at + 1, text.size(), '<', feeds), text.size());
      EXPECT_EQ(feeds, 1 + feedsIn(at + 1, text.size()));
    }
  }
}

}  // namespace
}  // namespace qvx::conv
