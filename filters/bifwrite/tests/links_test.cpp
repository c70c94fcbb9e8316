// Anchors and references, index entries, comments and hidden text, included
// documents, pictures and the graphics catalog, headers, footers and
// footnotes, as the write filter turns them into BIF.
#include <gtest/gtest.h>

#include <filesystem>

#include "bifw_test_support.h"
#include "qvx/j7j.h"
#include "state/output.h"
#include "stream/input/handlers.h"
#include "stream/input/records.h"

namespace qvx::bifw::test {
namespace links_test {

using qvx::filt::test::readFile;
using qvx::filt::test::writeFile;

// Shorthand for Record. The fields default to none, so a call with just a code, such as R("EMT"),
// gives a bare record, and the result can be joined with plain text to make a stream.
std::string R(const char* code, const std::vector<std::string>& fields = {}) {
  return Record(code, fields);
}

// The stream is a std::string because the cases build it by joining records and text with +. The
// expected value is the whole paragraph buffer, not a part to be searched for.
struct Case {
  const char* name;
  std::string stream;
  std::string expected;
};

// Each stream, read through the main pass, leaves its paragraph as expected.
template <size_t N>
void ExpectParagraphs(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the paragraph buffer is compared, so a stream given here must not end its paragraph
    // with HNL: that moves the text to the document buffer, and the comparison would no longer see
    // it.
    EXPECT_EQ(RunInside(ReadThroughMainPass, c.stream).paragraph, c.expected);
  }
}

TEST(CrossReferences, KindsGiveAnchorsAndReferences) {
  // The first XRF field is the kind, the third the name and the fourth the text of a kind 0
  // reference. Kind 4 opens a reference around the text that follows and kind 5 closes it. The
  // _Toc test needs all four characters and ignores case, so "_To" passes it and is written,
  // without its leading underscore, as "To".
  const Case cases[] = {
      {"1: anchor", R("XRF", {"1", "0", "Intro"}) + "x", "<ispot id='Intro'>x"},
      {"3: anchor", R("XRF", {"3", "0", "Intro"}), "<ispot id='Intro'>"},
      {"3 without a name: nothing", R("XRF", {"3", "0", ""}) + "x", "x"},
      {"0: reference with its text", R("XRF", {"0", "0", "Intro", "see it"}),
       "<ispotref refid='Intro' type=SPT>see it</ispotref>"},
      {"4 and 5: reference around document text",
       R("XRF", {"4", "0", "Intro"}) + "here" + R("XRF", {"5", "0", "Intro"}),
       "<ispotref refid='Intro' type=SPT>here</ispotref>"},
      {"other kinds write nothing", R("XRF", {"2", "0", "Intro"}) + "x", "x"},
      {"_Toc target skipped", R("XRF", {"1", "0", "_Toc12345"}) + "x", "x"},
      {"_TOC in upper case skipped too", R("XRF", {"0", "0", "_TOC9", "text"}) + "x", "x"},
      {"a short name that starts like _Toc is kept", R("XRF", {"1", "0", "_To"}),
       "<ispot id='To'>"},
  };
  ExpectParagraphs(cases);
}

TEST(IndexEntries, EntriesGivenInTheRecordAndMarkedInTheText) {
  // The first BMT field is the level in hexadecimal: 20 is 32 and gives i1, 28 is 40 and gives i3,
  // while 1F (31) and 40 (64) lie just outside the accepted range of 32 to 63. Further text fields
  // go one level deeper each, so Main is i1 and Sub is i2. With no text field, the entry is the
  // document text up to EMT, written after that text and without its highlight tags.
  const Case cases[] = {
      {"two levels in one record", R("BMT", {"20", "Main", "Sub"}) + "x",
       "<i1>Main</i1><i2>Sub</i2>x"},
      {"level 40 is the third", R("BMT", {"28", "Deep"}), "<i3>Deep</i3>"},
      {"a level below 32 is skipped", R("BMT", {"1F", "Low"}) + "x", "x"},
      {"a level above 63 is skipped", R("BMT", {"40", "High"}) + "x", "x"},
      {"marked text stays in the paragraph and is the entry",
       "a" + R("BMT", {"20"}) + "word" + R("EMT") + " b", "aword<i1>word</i1> b"},
      // Bold begun before the entry and ended inside it keeps its end tag.
      {"highlight ending inside marked text",
       R("BBT") + "a" + R("BMT", {"20"}) + "b" + R("EBT") + "c" + R("EMT"),
       "<hp2>ab</hp2>c<i1>bc</i1>"},
  };
  ExpectParagraphs(cases);
}

TEST(DroppedText, CommentsAndHiddenTextNeverReachTheOutput) {
  // A comment carries its text in its own field, while hidden text is ordinary text between BHT
  // and EHT, so the writer must go on obeying records there although it drops the characters.
  const Case cases[] = {
      {"hidden text", "a" + R("BHT") + "secret" + R("EHT") + "b", "ab"},
      {"comment", "a" + R("CMT", {"a note"}) + "b", "ab"},
      // Bold ended inside hidden text is still ended in the document.
      {"highlight ended inside hidden text",
       "a" + R("BBT") + "b" + R("BHT") + "c" + R("EBT") + "d" + R("EHT") + "e",
       "a<hp2>b</hp2>e"},
  };
  ExpectParagraphs(cases);
}

TEST(DroppedText, AParagraphOfOnlyHiddenTextWritesNoParagraph) {
  TempDir dir;
  Conversion conversion;
  // The middle paragraph has its own HNL, so a paragraph end does arrive for it. This needs a
  // whole conversion, since the space it leaves shows up only on the paragraph that follows.
  conversion.stream = R("SYT", {"Normal"}) + "one" + R("HNL") + R("BHT") + "secret" + R("EHT") +
                      R("HNL") + "two" + R("HNL");
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  // The emptied paragraph is only the space before the next one.
  EXPECT_EQ(Count(out.body, "<p"), 2u) << out.body;
  EXPECT_EQ(out.body.find("secret"), std::string::npos);
  // One empty paragraph counts as 144 twips, which the next paragraph takes as its blines.
  EXPECT_NE(out.body.find("<p>\r\none\r\n<p blines=144>\r\ntwo\r\n"), std::string::npos);
}

// ---- included documents ----------------------------------------------------------------

std::string Stream(const std::string& text) { return R("DID", {"1"}) + text; }

// Names of the filter's temporary files in the folder, recognised by their WW prefix. The order is
// whatever the directory iterator gives, so callers should check for none or for exactly one.
std::vector<std::string> TempFilesIn(const TempDir& dir) {
  std::vector<std::string> names;
  // An empty name makes dir.file return the folder itself. In the test below, rfind with position
  // 0 can match only at the start of the name, which makes it a prefix test.
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("")))
    if (entry.path().filename().string().rfind("WW", 0) == 0)
      names.push_back(entry.path().filename().string());
  return names;
}

TEST(IncludedDocuments, AStreamAppearsInPlaceAndTheInputReturns) {
  TempDir dir;
  MessageLog log;
  // The included stream has no HNL, so its text joins the paragraph that includes it, and it
  // leaves its bold open on purpose.
  writeFile(dir.file("inc.icf"), Stream("inside" + R("BBT") + "bold"));
  Conversion conversion;
  conversion.stream = R("SYT", {"Normal"}) + "before " + R("FIC", {dir.file("inc.icf"), "0"}) +
                      " after" + R("HNL");
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  // The bold the included stream began ends with it.
  EXPECT_NE(out.body.find("<p>\r\nbefore inside<hp2>bold</hp2> after"), std::string::npos)
      << out.body;
  EXPECT_TRUE(TempFilesIn(dir).empty());
  // Message 7042 is the one given when an include is refused for recursion or depth, as the tests
  // further down show, so an ordinary include must not cause it.
  EXPECT_TRUE(log.numbered(7042).empty());
}

// The included stream reads its fonts from its own table, and the including
// document's table is back after it: font 2 is Symbol outside, Arial inside.
TEST(IncludedDocuments, TheIncludedStreamHasItsOwnFontTable) {
  TempDir dir;
  // Builds a font table with two fonts: number 1 is Courier and number 2 the given face. The
  // fourth field of the SPF records below picks a font by that number.
  const auto table = [](const char* face2) {
    return R("FDT", {"2", "0", "0", "1", "Courier", "0", "2", face2, "0"});
  };
  const std::string font1 = R("SPF", {"0", "0", "12", "1", "240"});
  const std::string font2 = R("SPF", {"0", "0", "12", "2", "240"});
  writeFile(dir.file("inc.icf"), Stream(table("Arial") + font2 + "b"));
  Conversion conversion;
  // Four letters "b" are written: in font 2 outside (Symbol, character 946), in font 2 inside
  // (Arial, a plain b), in font 1 (Courier, plain) and in font 2 again. Going through font 1 makes
  // the last record a real change of font, so that number 2 is looked up once more after the
  // include.
  conversion.stream = R("SYT", {"Normal"}) + table("Symbol") + font2 + "b" +
                      R("FIC", {dir.file("inc.icf"), "0"}) + font1 + "b" + font2 + "b" + R("HNL");
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  EXPECT_NE(out.body.find("<sym char=946>bb<sym char=946>"), std::string::npos) << out.body;
}

TEST(IncludedDocuments, FieldsThatIncludeNothingAreOnlySkipped) {
  TempDir dir;
  writeFile(dir.file("inc.icf"), Stream("inside"));
  // The field after the name must be 0 for the document to be included; leaving it out counts as
  // 0, as the self-including document below relies on. Neither case is an error: the conversion
  // still succeeds and the text on both sides joins up.
  const Case cases[] = {
      {"a first field other than 0", R("FIC", {dir.file("inc.icf"), "1"}), ""},
      {"a document that does not exist", R("FIC", {dir.file("none.icf")}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conversion conversion;
    conversion.stream = R("SYT", {"Normal"}) + "a" + c.stream + "b" + R("HNL");
    Converted out = Convert(conversion, dir);
    EXPECT_EQ(out.result, J7J_OK);
    EXPECT_NE(out.body.find("<p>\r\nab\r\n"), std::string::npos) << out.body;
  }
}

TEST(IncludedDocuments, ADocumentItsReadFilterCannotConvertLeavesNoTrace) {
  TempDir dir, filters;
  MessageLog log;
  // The recogniser knows the document; the read filter of its type is missing.
  std::filesystem::copy_file(qvx::filt::test::BinModule("PROBEDOC.DLL"), filters.file("probedoc.so"));
  writeFile(dir.file("inc.icf"), Stream("inside"));
  Conversion conversion;
  conversion.options = BuildManagerOptions("", 0, dir.file("doc.fpi"));
  // Points the E= option at the folder that holds just the recogniser and keeps the other options.
  // If no option began with E=, the loop would change nothing and the usual filters would be
  // found.
  for (std::string& option : conversion.options)
    if (option.rfind("E=", 0) == 0) option = "E=" + filters.path();
  conversion.stream = R("SYT", {"Normal"}) + "a" + R("FIC", {dir.file("inc.icf"), "0"}) + "b" + R("HNL");
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  EXPECT_NE(out.body.find("<p>\r\nab\r\n"), std::string::npos) << out.body;
  EXPECT_TRUE(TempFilesIn(dir).empty());
  EXPECT_TRUE(log.numbered(7042).empty());
}

TEST(IncludedDocuments, ADocumentThatIncludesItselfIsIncludedOnce) {
  TempDir dir;
  MessageLog log;
  const std::string self = dir.file("self.icf");
  // The document includes this file once, which gives the brackets. The include between them names
  // a file that is already being read, so it is refused with one 7042 message and the closing
  // bracket follows directly.
  writeFile(self, Stream("[" + R("FIC", {self}) + "]"));
  Conversion conversion;
  conversion.stream = R("SYT", {"Normal"}) + "a" + R("FIC", {self}) + "b" + R("HNL");
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  EXPECT_NE(out.body.find("<p>\r\na[]b\r\n"), std::string::npos) << out.body;
  EXPECT_EQ(log.numbered(7042).size(), 1u);
  EXPECT_TRUE(TempFilesIn(dir).empty());
}

TEST(IncludedDocuments, NestingPastTheLimitEndsThatIncludeOnly) {
  TempDir dir;
  MessageLog log;
  // Document n includes document n + 1, 55 deep; each adds its letter.
  constexpr int kChain = 55;
  // Writes d0 to d54. The chain has to be longer than the limit of 50, and the last file has no
  // include, so no file is missing at its end.
  for (int n = 0; n < kChain; ++n) {
    std::string next = dir.file("d" + std::to_string(n + 1) + ".icf");
    writeFile(dir.file("d" + std::to_string(n) + ".icf"),
              Stream("x" + (n + 1 < kChain ? R("FIC", {next}) : std::string())));
  }
  Conversion conversion;
  conversion.stream = R("SYT", {"Normal"}) + "a" + R("FIC", {dir.file("d0.icf")}) + "b" + R("HNL");
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  // Documents d0 to d49 each give their x. The include of d50 inside d49 is refused with the
  // single message, so the files after it are not reached, and every outer level goes on to its
  // end, as the "b" shows.
  EXPECT_NE(out.body.find("<p>\r\na" + std::string(50, 'x') + "b\r\n"), std::string::npos)
      << out.body;
  EXPECT_EQ(log.numbered(7042).size(), 1u);
}

// ---- pictures ------------------------------------------------------------------------------

std::vector<std::string> OptionsWithLabel(const TempDir& dir, const std::string& label) {
  // The third argument is the path of the graphics catalog, which the picture tests read back as
  // cat.txt. The label is the word put before the picture's number in the artwork text.
  std::vector<std::string> options = BuildManagerOptions("", 0, dir.file("cat.txt"));
  for (std::string& option : options)
    if (option.rfind("PICTURE=", 0) == 0) option = "PICTURE=" + label;
  return options;
}

TEST(Pictures, TwoPicturesGiveCatalogLinesAndFigures) {
  TempDir dir;
  const std::string jpg = dir.file("one.jpg");
  const std::string bmp = dir.file("two.bmp");
  // The content does not have to be a real picture. Its length matters, because the catalog gives
  // the size in bytes: 10 for this file and 7 for the next.
  writeFile(jpg, "0123456789");
  writeFile(bmp, "BMxxxxx");
  Conversion conversion;
  conversion.options = OptionsWithLabel(dir, "Bild");
  // The first IGR has no type field and takes type 521 (JPG) from the PDS record before it; the
  // second gives its own type, 513 (BMP), in its fifth field.
  conversion.stream = R("SYT", {"Normal"}) + R("PDS", {"521"}) + R("IGR", {jpg}) +
                      R("IGR", {bmp, "0", "0", "0", "513"});
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  EXPECT_EQ(readFile(dir.file("cat.txt")),
            "00000001.JPG," + jpg + ",0,10\r\n00000002.BMP," + bmp + ",0,7\r\n");
  EXPECT_NE(out.body.find("\r\n<p>\r\n\r\n<fig><p>\r\n<artwork name='" + jpg +
                          "' type='JPG'>Bild 1</artwork>\r\n\r\n</fig>\r\n"),
            std::string::npos)
      << out.body;
  EXPECT_NE(out.body.find("<artwork name='" + bmp + "' type='BMP'>Bild 2</artwork>"),
            std::string::npos);
  // The pictures the document named are the user's: they stay as they were.
  EXPECT_EQ(readFile(jpg), "0123456789");
  EXPECT_EQ(readFile(bmp), "BMxxxxx");
  EXPECT_TRUE(TempFilesIn(dir).empty());
}

TEST(Pictures, AConvertedPictureIsTheMetafileAndTheUsersFileStays) {
  TempDir dir, filters;
  // Picture filters that convert: the source type's to the family's
  // intermediate picture, and that to the metafile.
  std::filesystem::copy_file(qvx::filt::test::BinModule("J7JTESTF.DLL"), filters.file("g521f32w.so"));
  // The module names carry the type numbers: 521 is the type set by the PDS record below, and 610
  // is the type whose extension is WMF.
  std::filesystem::copy_file(qvx::filt::test::BinModule("J7JTESTT.DLL"), filters.file("g610t32w.so"));
  const std::string jpg = dir.file("one.jpg");
  writeFile(jpg, "0123456789");
  Conversion conversion;
  conversion.options = OptionsWithLabel(dir, "PICTURE");
  for (std::string& option : conversion.options)
    if (option.rfind("E=", 0) == 0) option = "E=" + filters.path();
  conversion.stream = R("SYT", {"Normal"}) + R("PDS", {"521"}) + R("IGR", {jpg});
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  EXPECT_EQ(readFile(jpg), "0123456789");
  // One temporary file is left: the metafile the catalog names.
  std::vector<std::string> temps = TempFilesIn(dir);
  // A second file here would be the intermediate picture left behind. The assertion must stop the
  // test, since temps[0] is read next.
  ASSERT_EQ(temps.size(), 1u);
  const std::string metafile = dir.file(temps[0]);
  // Neither the name nor the size of the metafile is known beforehand, so both are taken from the
  // file found in the folder.
  EXPECT_EQ(readFile(dir.file("cat.txt")), "00000001.WMF," + metafile + ",0," +
                                               std::to_string(readFile(metafile).size()) + "\r\n");
  EXPECT_NE(out.body.find("<artwork name='" + metafile + "' type='WMF'>PICTURE 1</artwork>"),
            std::string::npos)
      << out.body;
}

TEST(Pictures, FigureDepthFollowsTheParagraphBefore) {
  // The depth counts 144 twips for a line: one after text, three after three empty paragraphs (3 x
  // 144 = 432), and no attribute at all at the start.
  const Case cases[] = {
      {"after text", "x" + R("IGR", {"p.gif", "0", "0", "0", "512"}), "<fig blines=144>"},
      {"after three empty paragraphs", R("HNL") + R("HNL") + R("HNL") + R("IGR", {"p.gif"}),
       "<fig blines=432>"},
      {"at a paragraph's start", R("IGR", {"p.gif"}), "<fig>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inside inside = RunInside(ReadThroughMainPass, c.stream);
    // The expected tags include their closing bracket, so a figure with an unwanted blines would
    // not match the last case. The figure is looked for in the document buffer because it stands
    // outside the paragraph.
    EXPECT_NE(inside.document.find(c.expected), std::string::npos) << inside.document;
  }
}

TEST(Pictures, APictureInATableCellIsOnlyAnArtworkReference) {
  Inside inside = RunInside(
      [] {
        // Puts the writer in a table cell before the first record is read, so the stream needs no
        // table records.
        PushState(Writer(), kTableCell, kNoBuffer);
        ReadThroughMainPass();
      },
      R("IGR", {"p.gif", "0", "0", "0", "512"}));
  // The two buffers are joined because it does not matter here which of them receives the
  // reference.
  std::string all = inside.document + inside.paragraph;
  EXPECT_NE(all.find("<artwork name='p.gif' type='GIF'>PICTURE 1</artwork>"), std::string::npos)
      << all;
  EXPECT_EQ(all.find("<fig"), std::string::npos);
}

TEST(Pictures, TypesAndRefusedNames) {
  TempDir dir;
  MessageLog log;
  const std::string gif = dir.file("a.gif");
  const std::string comma = dir.file("a,b.gif");
  writeFile(gif, "GIF");
  writeFile(comma, "GIF");
  Conversion conversion;
  conversion.options = OptionsWithLabel(dir, "PICTURE");
  // 626 is warned of and the fields decide; an unknown type is "UID"; a
  // name with a comma is left out and takes no number.
  conversion.stream = R("SYT", {"Normal"}) + R("PDS", {"626"}) +
                      R("IGR", {gif, "0", "0", "0", "512"}) + R("IGR", {comma}) +
                      R("IGR", {gif, "1", "2", "3", "999"}) + R("IGR", {gif, "1", "2"});
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  // The first picture has type 512 (GIF). The name with a comma would break the comma-separated
  // line and is skipped. Type 999 is unknown, and the last record has no type and does not inherit
  // the refused 626, so both are UID. The numbers run 1, 2, 3 without a gap.
  EXPECT_EQ(readFile(dir.file("cat.txt")), "00000001.GIF," + gif + ",0,3\r\n00000002.UID," +
                                               gif + ",0,3\r\n00000003.UID," + gif + ",0,3\r\n");
  ASSERT_EQ(log.numbered(7023).size(), 1u);
  EXPECT_EQ(log.numbered(7023)[0].text, "Native Frame Graphic not Supported");
  EXPECT_EQ(log.numbered(7041).size(), 1u);
  EXPECT_EQ(out.body.find("a,b"), std::string::npos);
  EXPECT_EQ(readFile(comma), "GIF");
}

TEST(Pictures, CatalogLineLayout) {
  // The number is padded with zeros to eight digits, and a longer one is written in full rather
  // than cut.
  EXPECT_EQ(GraphicsCatalogLine(12, "p.jpg", "JPG", 4096), "00000012.JPG,p.jpg,0,4096\r\n");
  EXPECT_EQ(GraphicsCatalogLine(123456789, "q", "UID", 0), "123456789.UID,q,0,0\r\n");
  // EXPECT_STREQ compares the characters; EXPECT_EQ would compare the two pointers. Negative and
  // unknown types both fall back to UID.
  EXPECT_STREQ(PictureExtension(610), "WMF");
  EXPECT_STREQ(PictureExtension(625), "LTM");
  EXPECT_STREQ(PictureExtension(-1), "UID");
  EXPECT_STREQ(PictureExtension(700), "UID");
}

// ---- headers, footers and footnotes --------------------------------------------------------

TEST(HeadersAndFooters, PlacementWords) {
  struct Placement {
    const char* start;
    const char* placement;  // hexadecimal
    const char* firstPage;
    std::string expected;
  };
  // HF2 starts a header and HF1 a footer. As the cases show, 11 and 9 hexadecimal give even and
  // odd, while 14 has the 10 of the even case together with the 4 of the "every" case, and "every"
  // wins. Zero also means every page. A first page field of 1 outranks the placement, so 11
  // becomes "first".
  const Placement cases[] = {
      {"HF2", "11", "0", "\r\n<header page='even'>\r\nText\r\n</header>\r\n"},
      {"HF1", "11", "0", "\r\n<footer page='even'>\r\nText\r\n</footer>\r\n"},
      {"HF2", "11", "1", "\r\n<header page='first'>\r\nText\r\n</header>\r\n"},
      {"HF2", "5", "0", "\r\n<header page='every'>\r\nText\r\n</header>\r\n"},
      {"HF2", "9", "0", "\r\n<header page='odd'>\r\nText\r\n</header>\r\n"},
      {"HF2", "0", "0", "\r\n<header page='every'>\r\nText\r\n</header>\r\n"},
      {"HF2", "14", "0", "\r\n<header page='every'>\r\nText\r\n</header>\r\n"},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.placement + " " + c.firstPage);
    Inside inside = RunInside(ReadThroughMainPass,
                              R(c.start) + "Text" + R("HFX", {"0", c.placement, "0", c.firstPage}));
    // HFX comes after the text, so the placement is known only at the end; the finished element
    // then goes to the document and nothing may stay in the paragraph.
    EXPECT_EQ(inside.document, c.expected);
    EXPECT_EQ(inside.paragraph, "");
  }
}

TEST(HeadersAndFooters, AFooterInsideATableIsDropped) {
  // Placement 5 would give a footer on every page outside a table. In the cell its text must
  // disappear from both buffers while the text before it stays.
  Inside inside = RunInside(
      [] {
        PushState(Writer(), kTableCell, kNoBuffer);
        ReadThroughMainPass();
      },
      "cell" + R("HF1") + "Foot" + R("HFX", {"0", "5", "0", "0"}));
  EXPECT_EQ(inside.paragraph, "cell");
  EXPECT_EQ(inside.document, "");
}

TEST(Footnotes, TwoInOneParagraphAreNumberedAndFollowIt) {
  // The notes stand in the middle of the paragraph's text, so they are held back until HNL ends
  // it, and only their references are written in place.
  Inside inside = RunInside(ReadThroughMainPass, "a" + R("FNT") + "one" + R("EFN") + "b" +
                                                     R("FNT") + "two" + R("EFN") + "c" + R("HNL"));
  EXPECT_EQ(inside.document,
            "\r\n<p>\r\na<fnref refid='fn1'>(1)</fnref>b<fnref refid='fn2'>(2)</fnref>c"
            "\r\n<fn id='fn1'>\r\n(1) one\r\n</fn>\r\n\r\n<fn id='fn2'>\r\n(2) two\r\n</fn>\r\n");
}

TEST(Footnotes, SpecialSequencesOfOneReaderFromTheNinthFootnote) {
  struct Sequence {
    int16_t reader;
    int32_t earlierFootnotes;
    const char* text;
  };
  // Between the second SPS and the first EPS stands the word that may be dropped. It goes only
  // when the reader is 349 and the note is at least the ninth: 8 earlier notes make this one
  // number 9, 7 make it number 8.
  const Sequence cases[] = {
      {349, 8, "(9) abcd"},
      {349, 7, "(8) abdroppedcd"},
      {200, 8, "(9) abdroppedcd"},
  };
  for (const Sequence& c : cases) {
    SCOPED_TRACE(std::to_string(c.reader) + " after " + std::to_string(c.earlierFootnotes));
    Inside inside = RunInside(
        [&] {
          // Both values must be set before the main pass starts, because the footnote is read with
          // them.
          CurrentState(Writer())->sInputFileType = c.reader;
          Writer().FootnoteNumber = c.earlierFootnotes;
          ReadThroughMainPass();
        },
        R("FNT") + "a" + R("SPS") + "b" + R("SPS") + "dropped" + R("EPS") + "c" + R("EPS") + "d" +
            R("EFN") + "x" + R("HNL"));
    // The search text runs from the note's number to its end tag, so nothing extra can hide on
    // either side of the letters.
    EXPECT_NE(inside.document.find(c.text + std::string("\r\n</fn>")), std::string::npos)
        << inside.document;
  }
}

}  // namespace links_test
}  // namespace qvx::bifw::test
