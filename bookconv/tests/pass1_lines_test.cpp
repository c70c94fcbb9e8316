// Pass 1 over hand-written pass-0 lines: the records of text lines and block
// tags, footnotes, revisions, quick builds, pictures and the picture list.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "convtest.h"
#include "pass1_fixture.h"
#include "entry/driver.h"
#include "pass1/lines/pass1.h"
#include "qvx/os.h"
#include "workfiles/recordline.h"
#include "pass1/registries.h"
#include "ground/words/unistr.h"

using namespace qvx::conv;

namespace {

using convtest::Records;

class Pass1Lines : public convtest::Pass1BookFixture {
 protected:
  // Runs pass 1 over lines as the driver does: each line read from the
  // pass-0 file, so that a line may read further lines itself.
  void feed(const Records& lines) {
    FILE* in = std::tmpfile();
    for (const std::string& line : lines) std::fprintf(in, "%s\r\n", line.c_str());
    std::rewind(in);
    s.io.fhInFile = in;
    std::vector<char> buffer(kLineBufferSize);
    while (GetLine(s, buffer.data(), kLineLimit, in) != -1) Pass1Line(s, buffer.data());
    s.io.fhInFile = nullptr;
    std::fclose(in);
  }

  // The records after the first n.
  Records recordsAfter(size_t n) {
    Records all = records();
    return Records(all.begin() + static_cast<long>(std::min(n, all.size())), all.end());
  }

  void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  std::string pictureList() { return dir.read("BW1.fpi"); }
};

// ---- text lines ----

TEST_F(Pass1Lines, TextLineWritesIndexSelectFontAndBookLineInOrder) {
  feed({"<H1 ID='s1'>Setup",
        "A <HPB>bold</HPB> <HP2>big word</HP2> see <HDREF REFID='s1'>Setup</HDREF><I1>Boats</I1>."});
  // The index entry's record goes out as the line is read, before the
  // line's runs. Offsets count from the book line's start, its three blanks
  // included: "bold" 5-8, "big" 10-12, "word" 14-17, "Setup" 23-27.
  EXPECT_EQ(records(), (Records{"chdlevel :H1", "SI Boats", "cselect 23 5 HDR'S1", "cfont 5 4 2 10 3 2 14 4 2 ",
                                "   A bold big word see Setup."}));
  EXPECT_EQ(s.g.usLinesInTopic, 1);
  EXPECT_EQ(s.g.sMaxLineLen, 29 + 4);
}

TEST_F(Pass1Lines, UnderlineBoldItalicCombinationsPickTheirFont) {
  const struct {
    const char* line;
    const char* font;
  } cases[] = {
      {"<HPU>x</HPU>", "cfont 3 1 5 "},
      {"<HPB>x</HPB>", "cfont 3 1 2 "},
      {"<HPU><HPB>x</HPB></HPU>", "cfont 3 1 7 "},
      {"<HPI>x</HPI>", "cfont 3 1 1 "},
      {"<HPU><HPI>x</HPI></HPU>", "cfont 3 1 6 "},
      {"<HPB><HPI>x</HPI></HPB>", "cfont 3 1 3 "},
      {"<HPU><HPB><HPI>x</HPI></HPB></HPU>", "cfont 3 1 8 "},
      {"<HPC>x</HPC>", "cfont 3 1 B "},
      {"<HPN>x</HPN>", "cfont 3 1 2 "},
      {"<CIT>x</CIT>", "cfont 3 1 C "},
      {"<MD>x</MD>", "cfont 3 1 Y 4 1 U 5 1 Y "},
  };
  feed({"<H1>T"});
  for (const auto& c : cases) {
    const size_t before = records().size();
    feed({c.line});
    EXPECT_EQ(recordsAfter(before).front(), c.font) << c.line;
  }
}

TEST_F(Pass1Lines, FontRecordRollsOverAt240Characters) {
  std::string line = "<HP2>";
  for (int i = 0; i < 60; ++i) line += "a ";
  line += "</HP2>";
  feed({"<H1>T", line});
  const Records r = recordsAfter(1);
  // Runs at offsets 3, 5, 7, 9 take 6 characters each, those from 11 on 7:
  // "cfont " + 4 * 6 + 30 * 7 = 240 closes the first record after offset 69.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].size(), 240u);
  EXPECT_EQ(r[0].substr(0, 18), "cfont 3 1 2 5 1 2 ");
  EXPECT_EQ(r[0].substr(r[0].size() - 7), "69 1 2 ");
  EXPECT_EQ(r[1].substr(0, 13), "cfont 71 1 2 ");
  EXPECT_EQ(r[1].substr(r[1].size() - 8), "121 1 2 ");
}

TEST_F(Pass1Lines, LiteralTagStartAndUnknownTags) {
  feed({"<H1>T", "x <<> y <<z <FOO bar> end < open"});
  EXPECT_EQ(recordsAfter(1), (Records{"   x < y <z  end < open"}));
}

TEST_F(Pass1Lines, LongLineIsCutWithAMessage) {
  feed({"<H1>T", std::string(300, 'w') + "<HP2>x</HP2>"});
  const Records r = recordsAfter(1);
  ASSERT_EQ(r.size(), 1u);  // the highlight after the cut has no text, so no run
  EXPECT_EQ(r[0], "   " + std::string(252, 'w'));
  EXPECT_EQ(log.count(5397), 1);
  EXPECT_EQ(log.count(5108) + log.count(-5108), 0) << "not the fatal record error";
  EXPECT_EQ(s.g.pHighlightAnchor, nullptr);  // the tag after the cut still ended its highlight
}

// A highlighted word that passes the limit keeps its run up to the cut.
TEST_F(Pass1Lines, HighlightedWordCutAtTheLimitKeepsItsRun) {
  feed({"<H1>T", "ab <HP2>" + std::string(300, 'w') + "</HP2> cd"});
  EXPECT_EQ(recordsAfter(1), (Records{"cfont 6 249 2 ", "   ab " + std::string(249, 'w')}));
  EXPECT_EQ(log.count(5397), 1);
}

TEST_F(Pass1Lines, IgnoreSkipsToItsEndTagOnThisOrALaterLine) {
  feed({"<H1>T", "a <IGNORE>x</IGNORE> b", "c <IGNORE>hidden", "still hidden", "y</IGNORE> d"});
  EXPECT_EQ(recordsAfter(1), (Records{"   a  b", "   c  d"}));
  EXPECT_EQ(log.count(5391), 0);
}

TEST_F(Pass1Lines, IgnoreWithoutEndStopsAtTheNextBlockTag) {
  feed({"<H1>T", "c <IGNORE>hidden", "still hidden", "<P> 0 0", "after"});
  EXPECT_EQ(recordsAfter(1), (Records{"   c ", "cz FLOW P 3 3", "   after"}));
  EXPECT_EQ(log.count(5391), 1);
}

TEST_F(Pass1Lines, TextBeforeAnyTopicOpensAFrontMatterTopic) {
  feed({"text", "<P> 0 0"});
  const Records r = records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], "chdlevel ");
  EXPECT_EQ(r[1], "   text");
  EXPECT_EQ(s.g.pCurrentTopic->sTopicType, kTopicFront);
}

// ---- block tags ----

TEST_F(Pass1Lines, BlockTagsMatchWithoutCaseAndOnlyBeforeTheirEnd) {
  feed({"<H1>T", "<p> 0 0", "<Pfoo> is text", "</note>", "<COMMENT> 1 2", "  <hPos> x"});
  // "<Pfoo>" names no block tag (and no inline tag either); COMMENT and HPOS
  // lines are text whose tag pass 1 passes over.
  EXPECT_EQ(recordsAfter(1), (Records{"cz FLOW P 3 3", "    is text", "    1 2", "      x"}));
}

// Names are looked up among those with the line's first letter: a longer
// name behind a shorter one with the same start, the first and last names
// of the table, and first bytes no name has.
// A block-tag line the same as the last one is taken as that one was (a
// book's paragraphs mostly are): only a line the same byte for byte, read
// with the same tag characters.
TEST_F(Pass1Lines, ARepeatedBlockTagLineIsReadAsItsFirstReading) {
  feed({"<H1 ID='s1'>Setup"});
  const size_t before = records().size();
  feed({"<P> 0 0", "a", "<P> 0 0", "b", "<P> 2 4", "c", "<P> 2 4 x", "d", "<P> 2 4", "e"});
  EXPECT_EQ(recordsAfter(before), (Records{"cz FLOW P 3 3", "   a", "cz FLOW P 3 3", "   b", "cz FLOW P 5 7", "   c",
                                           "cz OFF P", "   d", "cz FLOW P 5 7", "   e"}));
  // An indent counts up to five digits; a longer number, or a word with
  // another character, counts 0.
  const size_t read = records().size();
  feed({"<P>  12345   7", "<P> 123456 1x", "<P> 99999999999999999999 1", "<P> 0", "<P>"});
  EXPECT_EQ(recordsAfter(read), (Records{"cz FLOW P 12348 10", "cz FLOW P 3 3", "cz FLOW P 3 4", "cz FLOW P 3 3",
                                         "cz FLOW P 3 3"}));
  const size_t kept = records().size();
  static char bracket[] = "]";
  s.g.puzTagEndChar = bracket;
  feed({"<P> 2 4", "<P] 2 4"});
  EXPECT_EQ(recordsAfter(kept), (Records{"   <P> 2 4", "cz FLOW P 5 7"}));
}

TEST_F(Pass1Lines, BlockTagLookUpFindsEachNameByItsFirstLetter) {
  struct Case {
    const char* line;
    int16_t tag;
    bool end;
    int16_t nameEnd;
  };
  const Case cases[] = {
      {"<preface x=1>", blk::kPreface, false, 8}, {"<P>", blk::kP, false, 2},
      {"</Ol>", blk::kOl, true, 4},               {"<abstract>", blk::kAbstract, false, 9},
      {"<h9>", blk::kH9, false, 3},               {"<TCAP>", blk::kTcap, false, 5},
      {"<PREFACEX>", -1, false, 0},                {"<>", -1, false, 0},
      {"<", -1, false, 0},                         {"<\xC4P>", -1, false, 0},
      {"<1>", -1, false, 0},                       {"x<P>", -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bool end = false;
    int16_t nameEnd = 0;
    EXPECT_EQ(blockTagOf(s, c.line, end, nameEnd), c.tag);
    if (c.tag < 0) continue;
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(nameEnd, c.nameEnd);
  }
}

TEST_F(Pass1Lines, AlertsMarkTheirBlockAndHighlightTheirText) {
  feed({"<WARNING> 0 0", "Mind it.", "</WARNING>"});
  EXPECT_EQ(records(), (Records{"chdlevel ", "SRWRN", "cz FLOW WARNING 3 3", "cfont 3 4 G 8 3 G ", "   Mind it.",
                                "cz OFF EWARNING 0 0", "SREWRN"}));
  EXPECT_EQ(s.g.pHighlightAnchor, nullptr);
  const size_t before = records().size();
  feed({"<CAUTION> 2 4", "c", "</CAUTION>", "<DANGER>", "d", "</DANGER>"});
  EXPECT_EQ(recordsAfter(before), (Records{"SRCAU", "cz FLOW CAUTION 5 7", "cfont 3 1 F ", "   c",
                                           "cz OFF ECAUTION 0 0", "SRECAU", "SRDGR", "cz FLOW DANGER 3 3",
                                           "cfont 3 1 O ", "   d", "cz OFF EDANGER 0 0", "SREDGR"}));
}

TEST_F(Pass1Lines, FiguresAndCaptions) {
  feed({"<H1>T", "<FIG ID='f1'>", "<FIGCAP>The winch", "</FIG>", "<FIG>", "<FIGCAP ID='c2'>Cleats", "</FIG>"});
  EXPECT_EQ(recordsAfter(1), (Records{"cz OFF FIG", "SRFIGF1", "SRFIGFIGUNIQ0", "SREFIG", "cz OFF EFIG 0 0",
                                      "SREFIG", "cz OFF FIG", "SRFIGFIGUNIQ1", "SRFIGC2", "SREFIG",
                                      "cz OFF EFIG 0 0", "SREFIG"}));
  ASSERT_NE(s.g.pFigAnchor, nullptr);
  EXPECT_STREQ(s.g.pFigAnchor->pCaptionID, "FIGFIGUNIQ0");
  EXPECT_STREQ(s.g.pFigAnchor->pCaptionText, "The winch");
  ASSERT_NE(s.g.pFigAnchor->pNextNode, nullptr);
  EXPECT_STREQ(s.g.pFigAnchor->pNextNode->pCaptionID, "FIGC2");
  EXPECT_EQ(s.g.sMaxFigCaptionLen, 9);
  EXPECT_STREQ(GetMappedID("f1", s.g), "L0");
  EXPECT_STREQ(GetMappedID("c2", s.g), "C2");
}

TEST_F(Pass1Lines, ListItemsPairTheirTargetRecords) {
  feed({"<H1>T", "<OL> 0 0", "<LI ID='i1'> 0 5", "1. One", "<LI> 0 5", "2. Two", "</OL> 0 0"});
  // The end tag closes its own list; the items still open in it (each item
  // stays open until its list ends) get their end records first, innermost
  // first.
  EXPECT_EQ(recordsAfter(1), (Records{"cz FLOW OL 3 3", "SRLISI1", "cz FLOW LI 3 8", "   1. One", "SRELISI1",
                                      "cz FLOW LI 3 8", "   2. Two", "cz OFF ELI 0 0", "cz OFF ELI 0 0",
                                      "cz OFF EOL 0 0"}));
  EXPECT_EQ(s.g.pTopTagStack, nullptr);
}

TEST_F(Pass1Lines, AnEndTagEndsTheBlocksStillOpenInsideIt) {
  const struct {
    const char* what;
    Records lines;
    Records records;
  } cases[] = {
      {"a paragraph in a note",
       {"<NOTE> 0 0", "<P> 0 0", "x", "</NOTE>"},
       {"cz FLOW NOTE 3 3", "cz FLOW P 3 3", "   x", "cz OFF EP 0 0", "cz OFF ENOTE 0 0"}},
      {"a list in a paragraph",
       {"<P> 0 0", "<UL> 0 0", "<LI> 0 2", "x", "</UL>", "y"},
       {"cz FLOW P 3 3", "cz FLOW UL 3 3", "cz FLOW LI 3 5", "   x", "cz OFF ELI 0 0", "cz OFF EUL 0 0", "   y"}},
      // A definition list's terms and descriptions end with it, silently.
      {"a definition list",
       {"<DL> 0 0", "<DT> 0 0", "t", "<DD> 0 0", "d", "</DL>"},
       {"cz FLOW DL 3 3", "cz FLOW DT 3 3", "   t", "cz FLOW DD 3 3", "   d", "cz OFF EDL 0 0"}},
      {"an end tag whose block is not open", {"</UL>", "x"}, {"   x"}},
      // Paragraphs piled on one another end one by one, each with its record.
      {"paragraphs piled in a note",
       {"<NOTE> 0 0", "<P> 0 0", "x", "<P> 0 0", "y", "<P> 0 0", "</NOTE>"},
       {"cz FLOW NOTE 3 3", "cz FLOW P 3 3", "   x", "cz FLOW P 3 3", "   y", "cz FLOW P 3 3", "cz OFF EP 0 0",
        "cz OFF EP 0 0", "cz OFF EP 0 0", "cz OFF ENOTE 0 0"}},
      {"a definition list of piled terms, in a definition list",
       {"<DL> 0 0", "<DL> 0 0", "<DT> 0 0", "t", "<DT> 0 0", "u", "</DL>", "v", "</DL>"},
       {"cz FLOW DL 3 3", "cz FLOW DL 3 3", "cz FLOW DT 3 3", "   t", "cz FLOW DT 3 3", "   u", "cz OFF EDL 0 0",
        "   v", "cz OFF EDL 0 0"}},
  };
  feed({"<H1>T"});
  for (const auto& c : cases) {
    const size_t before = records().size();
    feed(c.lines);
    EXPECT_EQ(recordsAfter(before), c.records) << c.what;
  }
}

TEST_F(Pass1Lines, AFootnoteEndsTheBlocksInsideItButWritesNoEndOfItsOwn) {
  feed({"<H1>T", "<P> 0 0", "a", "<FN ID='n1'> 0 0", "<P> 0 0", "note", "</FN>", "b", "<H1>V"});
  EXPECT_EQ(recordsAfter(1), (Records{"cz FLOW P 3 3", "   a", "   b", "", "", "SRFTNN1", "cz FLOW FN 3 3",
                                      "cz FLOW P 3 3", "   note", "cz OFF EP 0 0", "chdlevel :H1"}));
}

TEST_F(Pass1Lines, FootnotesFollowTheirTopicBehindTwoEmptyLines) {
  feed({"<H1>T", "<P> 0 0", "Text <FNREF REFID='n1'>1</FNREF>", "<FN ID='n1'> 0 0", "Note.", "</FN>", "More.",
        "<H1>U", "No notes.", "<H1>V"});
  // The footnote's end only swaps the files back: no end record of its
  // block, in the footnote or later in the text.
  EXPECT_EQ(records(), (Records{"chdlevel :H1", "cz FLOW P 3 3", "cselect 8 1 FTN'N1", "   Text 1", "   More.", "",
                                "", "SRFTNN1", "cz FLOW FN 3 3", "   Note.", "chdlevel :H1",
                                "   No notes.", "chdlevel :H1"}));
  // Its book lines: two of text, the two empty ones and the footnote's.
  EXPECT_EQ(s.g.pTopicAnchor->sNumLines, 5);
}

TEST_F(Pass1Lines, ActiveRevisionMarksTheLineAndListsTheTopic) {
  feed({"<REVISION ID='r1' CHAR='|' DESC='Second edition'>", "<H1>T", "<H1>U", "<REV REFID='r1'>changed",
        "again", "</REV>old"});
  EXPECT_EQ(recordsAfter(2), (Records{" | changed", " | again", "   old"}));
  const RevInfoNode* rev = s.g.pRevInfoAnchor;
  ASSERT_NE(rev, nullptr);
  EXPECT_STREQ(rev->puzRevDesc, "Second edition");
  ASSERT_NE(rev->pRevTopicAnchor, nullptr);
  EXPECT_EQ(rev->pRevTopicAnchor->sTopicNum, 2);
  EXPECT_EQ(rev->pRevTopicAnchor->pNextNode, nullptr);  // the same topic twice is listed once
}

TEST_F(Pass1Lines, QuickBuildKeepsTopicsAndBlocksButNoText) {
  info.bQuickBuild = 1;
  feed({"<H1>T", "<P> 0 0", "text", "<NOTE> 0 0", "n", "</NOTE>", "<H2>U"});
  EXPECT_EQ(records(), (Records{"chdlevel :H1", "cz FLOW P 3 3", "cz FLOW NOTE 3 3", "cz OFF ENOTE 0 0",
                                "chdlevel :H2"}));
}

TEST_F(Pass1Lines, HeaderTextsAndBreaks) {
  s.clock = [] { return std::time_t{86400 * 3}; };
  feed({"<BIFDOC SEC='Open'<BIFDOC COPYR='It''s ours' LANGUAGE='enu'>", "<TITLE STITLE='Short'>Long title",
        "<DATE>", "<DOCNUM LEVEL='2'>N-1", "<TICOMMENT>Draft", "<H1>T", "<BREAK> 2 6", "<SL BLINES=2>"});
  EXPECT_STREQ(s.g.pAttribInfo[0]->pAttribText, "Open");
  EXPECT_STREQ(s.g.pAttribInfo[1]->pAttribText, "It's ours");
  EXPECT_STREQ(s.g.pAttribInfo[2]->pAttribText, "ENU");
  EXPECT_STREQ(s.g.pAttribInfo[13]->pAttribText, "Long title");
  EXPECT_STREQ(s.g.pAttribInfo[14]->pAttribText, "Short");
  EXPECT_STREQ(s.g.pAttribInfo[11]->pAttribText, "01/04/70");  // "%x" of the fixed clock
  EXPECT_STREQ(s.g.pAttribInfo[15]->pAttribText, "N-1");
  EXPECT_STREQ(s.g.pAttribInfo[16]->pAttribText, "2");
  EXPECT_STREQ(s.g.puzTitleComment, "Draft");
  EXPECT_EQ(recordsAfter(1), (Records{"cz BREAK 9", "   ", "   "}));
}

TEST_F(Pass1Lines, HeadingIndexEntriesAreEnteredForTheirTopic) {
  feed({"<H1>Boats<I1>Boats</I1><I2>small</I2>"});
  EXPECT_EQ(records(), (Records{"chdlevel :H1", "SI Boats", "SI Boats, small"}));
  EXPECT_STREQ(s.g.pTopicAnchor->puzTopicText, "Boats");
}

TEST_F(Pass1Lines, IndexEntryWithAnotherTagStopsTheBuild) {
  feed({"<H1>T"});
  EXPECT_EQ(convtest::abortCodeOf([&] { feed({"x<I1>a<HP2>b</HP2></I1>"}); }), 5328);
}

TEST_F(Pass1Lines, TableWithoutItsRangerIsReported) {
  s.stages.rangeTable = nullptr;
  feed({"<H1>T"});
  EXPECT_EQ(convtest::abortCodeOf([&] { feed({"<TABLE>     3    3"}); }), kCodeStageMissing);
  EXPECT_EQ(log.find(-kCodeStageMissing)->text, "table ranger");
}

// ---- pictures ----

TEST_F(Pass1Lines, PicturesAreNumberedAndTheFirstTruncatesAnOldList) {
  writeFile(dir.file("BW1.fpi"), "00000009.OLD,old.bmp,0,1\r\n");
  writeFile(dir.file("a.bmp"), std::string(10, 'x'));
  writeFile(dir.file("b.pcx"), "abc");
  feed({"<H1>T", "<ARTWORK NAME='a.bmp' TYPE=BMP>", "x <ARTWORK NAME='b.pcx' TYPE=PCX>y",
        "<ARTWORK NAME='c.bmp'>"});  // without a type: no picture
  EXPECT_EQ(pictureList(), "00000001.BMP," + dir.file("a.bmp") + ",0,10\r\n00000002.PCX," + dir.file("b.pcx") +
                               ",0,3\r\n");
  EXPECT_EQ(recordsAfter(1), (Records{"cselect 5 1 PIC2", "   x y"}));
  EXPECT_EQ(s.g.pReferenceInfo, nullptr);  // a picture's reference ends with its line
}

TEST_F(Pass1Lines, MissingPictureContinuesOnlyWhenAllowed) {
  info.bContinueMG = 1;
  feed({"<H1>T", "<ARTWORK NAME='gone.bmp' TYPE=BMP>"});
  EXPECT_EQ(pictureList(), "00000001.NUL," + dir.file("gone.bmp") + ",0,0\r\n");
  EXPECT_EQ(log.find(5098)->text, "gone.bmp");
  info.bContinueMG = 0;
  EXPECT_EQ(convtest::abortCodeOf([&] { feed({"<ARTWORK NAME='gone.bmp' TYPE=BMP>"}); }), 5098);
}

TEST_F(Pass1Lines, ExcludedPicturesAndRefusedNamesGiveTheNulLine) {
  info.bIncGraphics = 0;
  feed({"<H1>T", "<ARTWORK NAME='a.bmp' TYPE=BMP>", "<ARTWORK NAME='a,b.bmp' TYPE=BMP>",
        "<ARTWORK NAME='" + std::string(300, 'n') + "' TYPE=BMP>"});
  EXPECT_EQ(pictureList(), "00000001.NUL," + dir.file("a.bmp") + ",0,0\r\n00000002.NUL," + dir.file("a_b.bmp") +
                               ",0,0\r\n00000003.NUL,,0,0\r\n");
  EXPECT_EQ(log.count(5393), 1);
  EXPECT_EQ(log.count(5395), 1);
  EXPECT_EQ(log.count(5401), 3);  // each left out by the setting, and said so
  EXPECT_EQ(log.find(5401)->text, "a.bmp");
}

TEST_F(Pass1Lines, PictureNamesAreFoundBesideTheDocument) {
  qvx::os::makeFolder(dir.file("book").c_str(), 0777);
  qvx::os::makeFolder(dir.file("book/pics").c_str(), 0777);
  writeFile(dir.file("book/pics/a.bmp"), "12345");
  document = dir.file("book/doc.bif");
  info.pszInFile = document.c_str();
  feed({"<H1>T", "<ARTWORK NAME='pics/a.bmp' TYPE=BMP>", "<ARTWORK NAME='" + dir.file("book/pics/a.bmp") +
                                                             "' TYPE=BMP>"});
  const std::string path = dir.file("book/pics/a.bmp");
  EXPECT_EQ(pictureList(), "00000001.BMP," + path + ",0,5\r\n00000002.BMP," + path + ",0,5\r\n");
}

TEST_F(Pass1Lines, AutogenCaptionIsAReferenceToThePicture) {
  writeFile(dir.file("a.bmp"), "1");
  feed({"<BIFDOC PICTURE='Pic'>", "<H1>T", "See <ARTWORK NAME='a.bmp' TYPE=BMP SPEC=autogen> here"});
  // "   See " ends at 6; the blank at 7; "Pic 1 " from 8 to 13; " here" to 18.
  EXPECT_EQ(recordsAfter(1), (Records{"cselect 8 11 PIC1", "   See  Pic 1  here"}));
  EXPECT_EQ(s.g.ulAutoPicNumString, 1u);
}

TEST_F(Pass1Lines, PictureErrorsStopTheBuild) {
  writeFile(dir.file("a.bmp"), "1");
  feed({"<H1>T"});
  EXPECT_EQ(convtest::abortCodeOf([&] { feed({"<ARTWORK NAME='a.bmp' TYPE=BMP SPEC=MANUAL>"}); }), 5356);
  s.g.ulAutoPicNum = 99999999;
  EXPECT_EQ(convtest::abortCodeOf([&] { feed({"<ARTWORK NAME='a.bmp' TYPE=BMP>"}); }), 5104);
}

}  // namespace
