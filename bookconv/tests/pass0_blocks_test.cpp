// Pass 0 on the body's blocks: paragraphs and their borders, alerts, art
// alternatives, line blocks and examples, footnotes, figures and captions.
// The expected lines are worked out by hand from the record forms and the
// formatter's rules.
#include <gtest/gtest.h>

#include <string>

#include "bif/reader/bif_format.h"
#include "blocks_testkit.h"
#include "pass0/pass0_handlers.h"
#include "pass0_testkit.h"

namespace qvx::conv {
namespace {

using test::records;
using test::runBlocks;

// A line between a left and a right border, at the paragraph width 74.
std::string bordered(const std::string& text) {
  return "\xB3" + text + std::string(72 - text.size(), ' ') + "\xB3";
}
// A bordered blank line: its layout line, then the blank between the borders.
const std::vector<std::string> kBorderedBlank = {"<P> 0 0 1", bordered("")};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Paragraph, LayoutLines) {
  const struct {
    std::string bif;
    std::string fif;
  } cases[] = {
      {"<p>Plain text.", records({"<P> 0 0", "Plain text."})},
      {"<P floffset=288 offset=144>Indented.", records({"<P> 2 1", "  Indented."})},
      // BLINES of 480 twips: two empty lines before the tag line.
      {"<p blines=480>Two lines down.", records({"", "", "<P> 0 0", "Two lines down."})},
      // Centred: (74 - 15) / 2 = 29 blanks; the layout line gets its third number.
      {"<p halign='center'>Check the parts", records({"<P> 0 0 1", std::string(29, ' ') + "Check the parts"})},
      {"<p halign='Right'>End", records({"<P> 0 0 1", std::string(71, ' ') + "End"})},
      {"<p halign='left' lheight=1 lspacing=2>Left", records({"<P> 0 0", "Left"})},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, 0) << c.bif;
    EXPECT_EQ(run.fif, c.fif) << c.bif;
  }
}

TEST(Paragraph, WidthOfDocumentType3) {
  const std::string words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo";  // 74
  EXPECT_EQ(runBlocks("<p>" + words + " pppp").fif, records({"<P> 0 0", words, "pppp"}));
  EXPECT_EQ(runBlocks("<p>" + words + " pppp", 3).fif, records({"<P> 0 0", words + " pppp"}));
}

TEST(Paragraph, BadAttributeEndsTheConversion) {
  for (const char* bif : {"<p halign='justify'>x", "<p tsize=1>x", "<p id='a'>x"}) {
    const test::BlockRun run = runBlocks(bif);
    EXPECT_EQ(run.code, 5222) << bif;
    EXPECT_NE(run.message(-5222), nullptr);
  }
}

// A block written into the work buffer instead of the file: tag lines without
// numbers, lines ended by a line feed.
TEST(Paragraph, IntoTheWorkBuffer) {
  const struct {
    const char* rest;  // the input after the tag's name
    bool list;
    const char* buffer;
  } cases[] = {
      {" blines=240>Text<p>", false, "\n<P>\n  Text\n"},
      {" spacing=2><li>a</ol><p>", true, "<OL> 0 0 \n\n<LI>\n1.   a\n</OL> 0 0 \n"},
  };
  for (const auto& c : cases) {
    test::Pass0State state;
    test::TextStream in(c.rest);
    test::TextStream out;
    state.conv.io = Q7FileIO{in.get(), out.get(), nullptr};
    buffer* work = createBuffer(16);
    int16_t next = 0;
    const BlockCall call{state.conv, work, &next};
    const int16_t rc = c.list ? HandleOL(call, 1, 0, 1, kDefaultOLStyle, 0) : HandleP(call, 0, 2, 3);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(next, TAG_P);
    EXPECT_EQ(std::string(work->bufferPtr), c.buffer);
    EXPECT_EQ(out.contents(), "");
    freeBuffer(work);
  }
}

TEST(Borders, OpenAndCloseAcrossBlocks) {
  const std::string open = "<p lborder='solid' rborder='solid'>One";
  const std::vector<std::string> openLines = {"<P> 0 0 1", bordered("One")};
  const struct {
    std::string bif;
    std::vector<std::string> fif;
    bool openAtEnd;
  } cases[] = {
      {open, openLines, true},
      // A bottom border closes the block's border.
      {"<p lborder='solid' rborder='solid' bborder='solid'>One",
       {"<P> 0 0 1", bordered("One"), "\xC0" + std::string(72, '\xC4') + "\xD9"}, false},
      // The next block without both side borders closes it, after its blank
      // lines, which are drawn inside the open border.
      {open + "<p blines=240>Two", openLines + kBorderedBlank + std::vector<std::string>{"<P> 0 0", "Two"}, false},
      {open + "<p blines=480>Two", openLines + kBorderedBlank + kBorderedBlank + std::vector<std::string>{"<P> 0 0", "Two"},
       false},
      // A block with one side border closes the open border before its blank lines.
      {open + "<p blines=240 lborder='solid'>Two",
       openLines + std::vector<std::string>{"", "<P> 0 0 1", "\xB3Two"}, false},
      // Both side borders again: the border stays open.
      {open + "<p blines=240 lborder='dotted' rborder='dashed'>Two",
       openLines + kBorderedBlank + std::vector<std::string>{"<P> 0 0 1", bordered("Two")}, true},
      // An example with both side borders and no top border opens it too.
      {"<xmp lborder='solid' rborder='solid' blines=240>a\n</xmp>",
       {"<XMP>", "<P> 0 0 1", "\xB3" + std::string(239, ' ') + "\xB3", "\xB3" "a" + std::string(238, ' ') + "\xB3",
        "</XMP>"},
       true},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, 0) << c.bif;
    EXPECT_EQ(run.fif, records(c.fif)) << c.bif;
    EXPECT_EQ(run.inBorder, c.openAtEnd) << c.bif;
  }
}

TEST(Borders, TopBorderWithoutTextIsDrawn) {
  const test::BlockRun run = runBlocks("<p tborder='solid'><p>x");
  EXPECT_EQ(run.fif, records({"<P> 0 0 1", std::string(74, '\xC4'), "<P> 0 0", "x"}));
}

TEST(Alerts, FirstParagraphIsTheAlertsOwnText) {
  const struct {
    std::string bif;
    std::vector<std::string> fif;
  } cases[] = {
      {"<caution><p>Mind the rope.</caution>", {"<CAUTION> 0 0", "Mind the rope.", "</CAUTION>"}},
      {"<warning offset=288>Text<p>More</warning>", {"<WARNING> 0 2", "Text", "<P> 0 0", "More", "</WARNING>"}},
      {"<danger><p halign='center'>Hot</danger >", {"<DANGER> 0 0", "Hot", "</DANGER>"}},
      {"<note lborder='solid'><p>Check.</note>", {"<NOTE> 0 0 1", "\xB3" "Check.", "</NOTE>"}},
      {"<note><p>List:<ul><li>one</ul></note>",
       {"<NOTE> 0 0", "List:", "<UL> 0 0 \n<LI> 0 2", "* one", "</UL> 0 0 \n</NOTE>"}},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, 0) << c.bif;
    EXPECT_EQ(run.fif, records(c.fif)) << c.bif;
  }
}

TEST(Alerts, WhatEndsAnAlert) {
  const struct {
    const char* bif;
    int message;
    int16_t code;
  } cases[] = {
      {"<note>Text<index>Idx</note>", -5252, 5252},
      {"<caution>Text<index>Idx</caution>", -5228, -5002},
      {"<warning>Text<h1>H</warning>", -5240, -5002},
      {"<danger>Text<li>x</danger>", -5246, -5002},
      {"<caution halign='left'>x</caution>", -5222, -5002},
      {"<warning tsize=1>x</warning>", -5236, -5002},
      {"<note><p tsize=1>x</note>", -5222, -5002},
      {"<danger>x</danger id=1>", -5244, -5002},
      {"<note>x", -5252, 5252},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, c.code) << c.bif;
    EXPECT_NE(run.message(c.message), nullptr) << c.bif;
  }
  EXPECT_EQ(runBlocks("<note>Text<index>Idx</note>").message(-5252)->text, "<index");
}

TEST(Preformatted, LineEndsAreKept) {
  const struct {
    std::string bif;
    std::vector<std::string> fif;
  } cases[] = {
      {"<xmp>\ncleat --fix deck\n  winch --load 40\n</xmp>", {"<XMP>", "cleat --fix deck", "  winch --load 40", "</XMP>"}},
      {"<lines blines=240 floffset=288 offset=288>one\ntwo</lines>", {"<LINES>", "", "  one", "  two", "</LINES>"}},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, 0) << c.bif;
    EXPECT_EQ(run.fif, records(c.fif)) << c.bif;
  }
  for (const char* bif : {"<xmp>text<p>", "<lines>text</lines x=1>", "<xmp halign='left'>t</xmp>"}) {
    EXPECT_EQ(runBlocks(bif).code, -5002) << bif;
  }
}

TEST(ArtAlternative, BareTagLinesAroundItsText) {
  const test::BlockRun run = runBlocks("<artalt>A winch<p>drawn</artalt>");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.fif, records({"<ARTALT>", "A winch", "<P> 0 0", "drawn", "</ARTALT>"}));
  EXPECT_NE(runBlocks("<artalt id=1>x</artalt>").message(-5230), nullptr);
  EXPECT_NE(runBlocks("<artalt>x<h1>y</artalt>").message(-5234), nullptr);
}

TEST(Footnote, TagLineWithTwoZeros) {
  const test::BlockRun run = runBlocks("<fn id='fn1' blines=240>Ropes are sold separately.<p>Ask.</fn>");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.fif, records({"", "<FN ID='fn1'> 0 0", "Ropes are sold separately.", "<P> 0 0", "Ask.", "</FN>"}));
  const test::BlockRun bad = runBlocks("<fn>x<h1>y</fn>");
  EXPECT_EQ(bad.code, 5266);
  EXPECT_EQ(runBlocks("<fn offset=1>x</fn>").code, -5002);
}

TEST(Figures, CaptionComesOnceRightAfterItsFigureLine) {
  const struct {
    std::string bif;
    std::vector<std::string> fif;
  } cases[] = {
      {"<fig id='f1'><figcap>The winch\n<p>Body text</fig>",
       {"<FIG ID='f1'>", "<FIGCAP>The winch", "<P> 0 0", "The winch", "Body text", "</FIG>"}},
      {"<fig><figcap id='c1'>A <hp2>winch</hp2>\nand cleats</fig>",
       {"<FIG>", "<FIGCAP ID='c1'>A winch and cleats", "<P> 0 0", "A <hp2>winch</hp2> and cleats", "</FIG>"}},
      // Two figures: each caption once, each inside its own figure.
      {"<fig><figcap>A<p>a</fig><fig><figcap>B<p>b</fig>",
       {"<FIG>", "<FIGCAP>A", "<P> 0 0", "A", "a", "</FIG>", "<FIG>", "<FIGCAP>B", "<P> 0 0", "B", "b", "</FIG>"}},
      // A figure without a caption: the paragraph's text under the figure's layout.
      {"<fig blines=240 offset=144><p halign='center'>Drawing</fig>", {"<FIG>", "", "Drawing", "</FIG>"}},
      // An empty figure writes its line as well as its end.
      {"<fig id='e'></fig>", {"<FIG ID='e'>", "</FIG>"}},
      // A caption before its figure: caption, then the figure at once.
      {"<figcap>Cap<fig id='f2'><p>x</fig><p>y",
       {"<FIGCAP>Cap", "<P> 0 0", "Cap", "<FIG ID='f2'>", "x", "</FIG>", "<P> 0 0", "y"}},
      // A bordered caption: the layout line gets its third number.
      {"<figcap blines=240 lborder='solid'>Cap", {"<FIGCAP>Cap", "", "<P> 0 0 1", "\xB3" "Cap"}},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, 0) << c.bif;
    EXPECT_TRUE(run.messages.empty()) << c.bif;
    EXPECT_EQ(run.fif, records(c.fif)) << c.bif;
  }
}

TEST(Figures, CaptionWithoutTextAndBadFigures) {
  const test::BlockRun empty = runBlocks("<figcap><p>x");
  EXPECT_EQ(empty.code, 0);
  EXPECT_NE(empty.message(5194), nullptr);
  EXPECT_EQ(empty.fif, records({"<P> 0 0", "x"}));

  const struct {
    const char* bif;
    int message;
    int16_t code;
  } cases[] = {
      {"<fig lborder='solid'></fig>", -5268, -5002},
      {"<fig>text</fig>", -5272, -5002},
      {"<fig><p>x<p>y</fig>", -5270, -5002},
      {"<fig></fig id=1>", -5270, -5002},
      {"<fig><p tsize=1>x</fig>", -5222, -5002},
      {"<figcap tsize=1>c", -5192, 5196},
      {"<figcap>c<fig>oops</fig>", -5196, 5196},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, c.code) << c.bif;
    EXPECT_NE(run.message(c.message), nullptr) << c.bif;
  }
}

}  // namespace
}  // namespace qvx::conv
