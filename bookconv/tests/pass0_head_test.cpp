// Pass 0 on the document head, the title page and front matter, headings,
// the tags that only mark structure, and page headers and footers. The
// expected lines are worked out by hand from the record forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks_testkit.h"
#include "bif/reader/bif_format.h"
#include "pass0/pass0_head.h"
#include "pass0_testkit.h"
#include "ground/context/stages.h"

namespace qvx::conv {
namespace {

using test::records;
using test::runBlocks;

TEST(DocumentHead, GoldenLines) {
  // The input carries one tag per line, so each expected record can be matched to its source line.
  // The exceptions are quirepk and front, whose start and end tags add no record.
  const test::BlockRun run = runBlocks(
      "<Quirepk>\r\n"
      "<version level='1.2' codepage=850>\r\n"
      "<front>\r\n"
      "<bifdoc sec='Secret' language='deu' \r\n"
      " front='Vorspann'>\r\n"
      "<tipage>Das Buch\r\n"
      "<title stitle='Buch'>Das Buch\r\n"
      "<author>Ann Ohm\r\n"
      "<docnum level='2'>D-1\r\n"
      "<date>Mai\r\n"
      "<ticomment>Entwurf\r\n"
      "<address>Hafen 1\r\n"
      "<toc>\r\n"
      "<revision id='R1' char='|'>\r\n"
      "<ldesc id='L1' docid='D' object='o' objtype='t' data='d'>\r\n"
      "<docdesc id='D1' num='7' level='1'>\r\n"
      "</front>\r\n"
      "</Quirepk>\r\n");
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.messages.empty());
  // The BIFDOC record repeats its tag name before each attribute and closes with a single bracket.
  // The TOC tag has no text in the input; its German heading depends on the language attribute
  // read earlier, so the order of those two tags matters. The record keeps the value as written,
  // in lower case.
  EXPECT_EQ(run.fif, records({
                         "<VERSION LEVEL='1.2' CODEPAGE=850>",
                         "<BIFDOC SEC='Secret'<BIFDOC LANGUAGE='deu'<BIFDOC FRONT='Vorspann'>",
                         "<TIPAGE>Das Buch",
                         "<TITLE STITLE='Buch'>Das Buch",
                         "<AUTHOR>Ann Ohm",
                         "<DOCNUM LEVEL='2'>D-1",
                         "<DATE>Mai",
                         "<TICOMMENT>Entwurf",
                         "<ADDRESS>Hafen 1",
                         "<TOC>Inhaltsverzeichnis",
                         "<REVISION ID='R1' CHAR='|'>",
                         "<LDESC ID='L1' DOCID='D' OBJECT='o' OBJTYPE='t' DATA='d'>",
                         "<DOCDESC ID='D1' NUM='7' LEVEL='1'>",
                     }));
}

TEST(DocumentHead, LanguageIsStoredWithoutQuotesInUpperCase) {
  // Single quotes, double quotes and no quotes must all store the same bare form; 'Fra' shows that
  // mixed case is folded too.
  const std::pair<const char*, const char*> cases[] = {
      {"<bifdoc language='deu'>", "DEU"},
      {"<bifdoc language=\"enu\">", "ENU"},
      {"<bifdoc language=Fra>", "FRA"},
      // A later value replaces an earlier one.
      {"<bifdoc language='ENU'><bifdoc language='ita'>", "ITA"},
      {"<bifdoc sec='x'>", ""},
  };
  for (const auto& [head, language] : cases) {
    const test::BlockRun run = runBlocks(head);
    EXPECT_EQ(run.code, 0) << head;
    EXPECT_EQ(run.language, language) << head;
  }
}

TEST(DocumentHead, TheIndexFollowsTheBooksLanguage) {
  // Static storage lets the lambda below reach the list without a capture. Clearing it first keeps
  // a repeated run in the same process from finding the entry of the run before.
  static std::vector<std::string> started;
  started.clear();
  ConverterStages stages = defaultConverterStages();
  stages.initIndex = [](ConverterState&, const char* language) { started.push_back(language); };
  EXPECT_EQ(runBlocks("<bifdoc sec='x' language='deu'>", 0, stages).code, 0);
  EXPECT_EQ(started, std::vector<std::string>{"DEU"});
}

TEST(FrontMatter, TagWithoutTextGetsTheDefaultHeadingOfTheLanguage) {
  // Each input goes on with a paragraph, because the next block tag is what shows that a heading
  // has no text. The literal for SYNOPSIS is split after its hex escape: joined, the letters b and
  // e would be read as further hex digits.
  const struct {
    std::string bif;
    std::string fif;
  } cases[] = {
      // No language named: the headings of "ENU".
      {"<toc><p>x", "<TOC>Table of Contents\r\n"},
      {"<figlist>\r\n<tlist>\r\n<p>x", "<FIGLIST>Figures\r\n<TLIST>Tables\r\n"},
      {"<tipage id='t' number='0'><p>x", "<TIPAGE ID='t' NUMBER='0'>Title Page\r\n"},
      {"<abstract id='a'><p>x", "<ABSTRACT ID='a'>Abstract\r\n"},
      {"<index><p>x", "<INDEX>Index\r\n"},
      {"<bifdoc language='DEU'><synopsis><p>x", "<BIFDOC LANGUAGE='DEU'>\r\n<SYNOPSIS>\x9A" "bersicht\r\n"},
      // Tags without a default heading end their line alone.
      {"<author><date><title><p>x", "<AUTHOR>\r\n<DATE>\r\n<TITLE>\r\n"},
      {"<h2 id='h'><p>x", "<H2 ID='h'>\r\n"},
      // A text of its own replaces the default.
      {"<toc>Inhalt<p>x", "<TOC>Inhalt\r\n"},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, 0) << c.bif;
    // The closing paragraph is the same in each case, so the table leaves it out and it is
    // appended here. It also proves that the paragraph's text was not taken as the heading.
    EXPECT_EQ(run.fif, c.fif + "<P> 0 0\r\nx\r\n") << c.bif;
  }
}

TEST(FrontMatter, UnknownLanguageEndsTheConversion) {
  const test::BlockRun run = runBlocks("<bifdoc language='XYZ'><toc>");
  EXPECT_EQ(run.code, 5096);
  // ASSERT rather than EXPECT, since the next lines dereference the pointer and must not run when
  // the message is absent.
  ASSERT_NE(run.message(-5096), nullptr);
  EXPECT_EQ(run.message(-5096)->component, "Q7B");
  EXPECT_EQ(run.message(-5096)->text, "XYZ");
}

// The values are validated although they never reach the record: a known border gives the same
// line as the plain heading, while 'thick' stops the run with 5140.
TEST(Headings, LayoutAttributesAreCheckedAndChangeNothing) {
  const test::BlockRun plain = runBlocks("<h3 id='x'>Rigging");
  const test::BlockRun laidOut =
      runBlocks("<h3 blines=480 id='x' offset=288 floffset=144 lborder='solid' rborder='none'>Rigging");
  EXPECT_EQ(plain.fif, "<H3 ID='x'>Rigging\r\n");
  EXPECT_EQ(laidOut.fif, plain.fif);
  EXPECT_EQ(runBlocks("<h3 lborder='thick'>Rigging").code, 5140);
}

// In these rows the exit code is the message number without its sign. The insert names an
// attribute the reader knows in upper case, an unknown one as typed (bogus), and for an empty
// address the tag itself.
TEST(Headings, BadAttributesAndMissingTexts) {
  const struct {
    const char* bif;
    int message;
    int16_t code;
    const char* insert;
  } cases[] = {
      {"<version sec='x'>", -5206, 5206, "SEC"},
      {"<bifdoc level=1>", -5216, 5216, "LEVEL"},
      {"<revision level=1>", -5218, 5218, "LEVEL"},
      {"<toc blines=240>", -5204, 5204, "BLINES"},
      {"<title id='t'>T", -5200, 5200, "ID"},
      {"<h2 tsize=1>H", -5176, 5176, "TSIZE"},
      {"<glossary bogus=1>G", -5176, 5176, "bogus"},
      {"<address>\r\n<p>x", -5174, 5174, "ADDRESS"},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, c.code) << c.bif;
    ASSERT_NE(run.message(c.message), nullptr) << c.bif;
    EXPECT_EQ(run.message(c.message)->component, "TOK");
    EXPECT_EQ(run.message(c.message)->text, c.insert) << c.bif;
  }
}

TEST(Headings, TooLongForABookRecordIsCutWithAMessage) {
  // Sixty words of five characters make 300, well over the 200 that a record's text may hold.
  const std::string words = [] {
    std::string w;
    for (int i = 0; i < 60; ++i) w += "word ";
    return w;
  }();
  // The first 200 characters end with the blank after word 40; that blank is dropped, so 199
  // remain.
  const std::string first40 = words.substr(0, 40 * 5 - 1);  // 40 words without the last blank
  // In the last row 197 letters leave room for three more characters. The highlight tag needs
  // five, so it is left out whole, and the text after it goes too.
  const struct {
    std::string bif;
    std::string fif;
  } cases[] = {
      {"<title>" + words, "<TITLE>" + first40 + "\r\n"},
      {"<h1 id='long'>" + std::string(250, 'x'), "<H1 ID='long'>" + std::string(200, 'x') + "\r\n"},
      // The cut never splits a tag: the tag that would be cut stays out.
      {"<h1>" + std::string(197, 'a') + "<hp2>bold</hp2>", "<H1>" + std::string(197, 'a') + "\r\n"},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.fif, c.fif);
    ASSERT_NE(run.message(5377), nullptr);
    // The message quotes the first 60 characters of the text as it stood before the cut, starting
    // right after the tag's closing bracket.
    EXPECT_EQ(run.message(5377)->text, c.bif.substr(c.bif.find('>') + 1, 60));
  }
  // A text that fits is not touched.
  const test::BlockRun fits = runBlocks("<h1>" + std::string(200, 'y'));
  // Exactly 200 characters is the boundary: the text passes whole and without a message.
  EXPECT_EQ(fits.fif, "<H1>" + std::string(200, 'y') + "\r\n");
  EXPECT_TRUE(fits.messages.empty());
}

TEST(Headings, VeryLongTextIsReportedFirst) {
  const test::BlockRun run = runBlocks("<h1>" + std::string(1500, 'z'));
  EXPECT_EQ(run.code, 0);
  // The count must hold before the two messages are indexed. Both are reported for the one
  // heading, and neither stops the run: the code stays 0 and the record is still cut to 200.
  ASSERT_EQ(run.messages.size(), 2u);
  EXPECT_EQ(run.messages[0].number, 5362);
  EXPECT_EQ(run.messages[0].text, std::string(60, 'z'));
  EXPECT_EQ(run.messages[1].number, 5377);
  EXPECT_EQ(run.fif, "<H1>" + std::string(200, 'z') + "\r\n");
}

TEST(Discard, StructureTagsLeaveNothing) {
  const test::BlockRun run =
      runBlocks("<quirepk><body><font name='Courier' size=10 family=modern lheight=1 lspacing=2>"
                "<p>x</p></body></quirepk>");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.fif, records({"<P> 0 0", "x"}));
}

TEST(Discard, FontWidthEndsTheConversion) {
  const test::BlockRun run = runBlocks("<font name='Courier' width=12><p>x");
  // Unlike the attribute errors of headings, the exit code here is not the message number, so the
  // message has to be looked up separately. The paragraph after the tag never reaches the output.
  EXPECT_EQ(run.code, -5002);
  ASSERT_NE(run.message(-5278), nullptr);
  EXPECT_EQ(run.message(-5278)->text, "WIDTH");
  EXPECT_EQ(run.fif, "");
}

TEST(PageHeaders, NestedHeadersAndFootersLeaveNothing) {
  // In the first case y and z follow inner end tags but still lie inside the outer header.
  // Skipping that stopped at the first end tag would let them through. The second shows that
  // headings and an unclosed list item are dropped as well, the third that a blank before the
  // closing bracket is accepted.
  const std::string cases[] = {
      "<header page='odd'>Top<p>text<header>in<footer page=1>x</footer>y</header>z</header><p>After",
      "<footer><h1>Not a heading<ol><li>no</ol></footer><p>After",
      "<header></header ><footer></footer><p>After",
  };
  for (const auto& bif : cases) {
    const test::BlockRun run = runBlocks(bif);
    EXPECT_EQ(run.code, 0) << bif;
    EXPECT_EQ(run.fif, records({"<P> 0 0", "After"})) << bif;
  }
  // The end of input inside a header ends it quietly.
  const test::BlockRun open = runBlocks("<header>dropped<footer>too");
  EXPECT_EQ(open.code, 0);
  EXPECT_EQ(open.fif, "");
  EXPECT_TRUE(open.messages.empty());
  // Nesting that deep needs no stack of its own.
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "<header>";
  EXPECT_EQ(runBlocks(deep).code, 0);
}

// Start and end tags of headers and footers each have their own message number, while the exit
// code is the same for all four.
TEST(PageHeaders, BadAttributesAndEndTags) {
  const struct {
    const char* bif;
    int message;
  } cases[] = {
      {"<header id=1>", -5334},
      {"<footer id=1>", -5332},
      {"<header>x</header id=1>", -5338},
      {"<footer>x</footer id=1>", -5336},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, -5002) << c.bif;
    EXPECT_NE(run.message(c.message), nullptr) << c.bif;
  }
}

// Asks for the headings directly on a state where no language was named, so the English ones are
// expected. Tags without a default yield an empty text, which is why a bare h2 ends its line alone
// in the test of front matter.
TEST(DefaultHeading, OnlyFrontMatterTagsHaveOne) {
  test::Pass0State state;
  EXPECT_EQ(BifNLVString(state.conv, TAG_TOC), "Table of Contents");
  EXPECT_EQ(BifNLVString(state.conv, TAG_GLOSSARY), "Glossary");
  EXPECT_EQ(BifNLVString(state.conv, TAG_APPENDIX), "Appendix");
  EXPECT_EQ(BifNLVString(state.conv, TAG_PREFACE), "Preface");
  EXPECT_EQ(BifNLVString(state.conv, TAG_H1), "");
  EXPECT_EQ(BifNLVString(state.conv, TAG_P), "");
}

}  // namespace
}  // namespace qvx::conv
