// The readable description that mkicf turns into a stream.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>
#include <string>

#include "icfdesc.h"

namespace qvx::icf {
namespace {

// Checks writeDescription mainly by comparing its bytes with those of a Writer driven by hand, so
// those tests hold the mapping from lines to Writer calls, not the record bytes. described() is
// the path for descriptions that must succeed; the fault and random tests call writeDescription
// themselves, because they look at its answer and error text. One test depends on a file that the
// build makes beforehand.
std::string described(const std::string& description, const std::string& pictureFolder = {}) {
  Writer out;
  std::string error;
  // A fault is reported but does not end the test: the caller still compares the bytes written up
  // to the fault.
  EXPECT_TRUE(writeDescription(description, out, error, pictureFolder)) << error;
  return out.bytes();
}

TEST(Description, LinesBecomeTheWritersShapes) {
  const std::string description =
      "# a comment\n"
      "document 200\n"
      "style \"Heading 1\"\n"
      "\n"
      "para \"Heading 1\" {anchor intro}Intro\n"
      "para Plain {b bold {i both}} \\{x\\} caf\xC3\xA9{tab}end\r\n"
      "item \"Note\" 2. Second{note See {u this}.}\n"
      "table 10 20\n"
      "row a | {b b\\|c}\n"
      "end\n"
      "para See {ref intro the intro}.{index Options/build command}\n"
      "picture \"fig1.bmp\" 513\n"
      "header even Guide\n";
  Writer w;
  w.document(200).styleSheet("Heading 1");
  // A quoted first word names the paragraph style, whose start and end enclose the paragraph's
  // contents and its paragraphEnd.
  w.styleStart("Heading 1").anchor("intro").text("Intro").paragraphEnd().styleEnd("Heading 1");
  // An unquoted first word is text: "para Plain" writes "Plain " and no style. Bold stays on
  // around the nested italic, hence highlightOn and highlightOff here instead of one highlighted
  // call.
  w.text("Plain ").highlightOn(Highlight::Bold).text("bold ").highlighted(Highlight::Italic, "both");
  w.highlightOff(Highlight::Bold).text(" {x} caf\xC3\xA9\tend").paragraphEnd();
  // The word after an item's style is its number, so "2. Second" becomes the list number "2." and
  // the text "Second".
  w.styleStart("Note").listNumber("2.").text("Second").footnoteStart().text("See ");
  w.highlighted(Highlight::Underline, "this").text(".").footnoteEnd().paragraphEnd().styleEnd("Note");
  // Cells count from 1. In "a | {b b\|c}" the bare bar parts two cells, while the escaped one is
  // text of the second.
  w.tableStart({10, 20}).rowStart().cellStart(1).text("a").cellEnd().cellStart(2);
  w.highlighted(Highlight::Bold, "b|c").cellEnd().tableEnd();
  // The slash in "Options/build command" parts the index entry into two levels.
  w.text("See ").reference("intro", "the intro").text(".").indexEntry({"Options", "build command"});
  w.paragraphEnd();
  w.picture("fig1.bmp", 513).header("Guide", Placement::Even);
  EXPECT_EQ(described(description), w.bytes());
}

// Footnotes of several paragraphs and tables, hidden text and comments.
TEST(Description, FootnoteBlocksHiddenTextAndComments) {
  const std::string description =
      "para \"Note\" Main{note}\n"
      "para First\n"
      "table 5\n"
      "row c\n"
      "end\n"
      "text After\n"
      "endnote  rest\n"
      "text Seen\n"
      "hidden\n"
      "para \"Glossary\" Term\n"
      "endhidden\n"
      "para {hidden h{note n}}{comment c{note m}}\n";
  Writer w;
  // "{note}" without text opens a footnote that the next lines fill until "endnote". The paragraph
  // "Main" stays open meanwhile, so its text "rest", its end and the end of its style follow
  // footnoteEnd.
  w.styleStart("Note").text("Main").footnoteStart().paragraph("First");
  // A "text" line does not end a paragraph, so no paragraphEnd follows "After". The blanks between
  // "endnote" and "rest" are dropped.
  w.table({5}, {{"c"}}).text("After").footnoteEnd().text("rest").paragraphEnd().styleEnd("Note");
  w.text("Seen").hiddenStart().paragraph("Term", "Glossary").hiddenEnd();
  // The markup {hidden ...} hides part of a paragraph, while the lines "hidden" and "endhidden"
  // enclose whole lines.
  w.hiddenStart().text("h").footnote("n").hiddenEnd();
  // A comment's contents, its footnote included, are built in a Writer of their own and passed in
  // whole.
  w.comment(Writer().text("c").footnote("m")).paragraphEnd();
  EXPECT_EQ(described(description), w.bytes());
}

TEST(Description, FaultsNameTheirLine) {
  // Faults seen only when the description ends, such as a table without its "end", are listed
  // without a line number; ArbitraryLines still expects a "line " at the start of every error.
  const struct {
    const char* description;
    const char* error;
  } cases[] = {
      {"document 200\nfrobnicate\n", "line 2: unknown line \"frobnicate\""},
      {"para {b open\n", "line 1: a \"{\" without its \"}\""},
      {"para closed}\n", "line 1: a \"}\" without its \"{\""},
      {"para {blink x}\n", "line 1: unknown markup {blink}"},
      {"para \"Heading 1 text\n", "line 1: a name without its closing quote"},
      {"table 10\nrow a | b\nend\n", "line 2: a row with more cells than the table has columns"},
      {"table 10\npara x\n", "line 2: \"para\" inside a table"},
      {"table 10\nrow a\n", "a table without its \"end\""},
      {"row a\n", "line 1: \"row\" outside a table"},
      {"document two\n", "line 1: not a number: two"},
      {"header sometimes x\n", "line 1: pages are every, odd, even or first"},
      {"para \xE2\x82\xAC\n", "line 1: \"\xE2\x82\xAC\" is in neither code page 437 nor 850"},
      {"para a\x01z\n", "line 1: control character 1 in text"},
      {"para a{note}\npara b{note}\n", "line 2: a footnote inside a footnote"},
      {"para a{note}\npara b\n", "a footnote without its \"endnote\""},
      {"endnote x\n", "line 1: \"endnote\" without a footnote"},
      {"hidden\nhidden\n", "line 2: hidden text inside hidden text"},
      {"endhidden\n", "line 1: \"endhidden\" without \"hidden\""},
      {"hidden x\n", "line 1: \"hidden\" takes no text"},
      {"hidden\n", "hidden text without its \"endhidden\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    Writer out;
    std::string error;
    EXPECT_FALSE(writeDescription(c.description, out, error));
    // A search, not a comparison: the listed text may stand anywhere in the error.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(Description, TheSampleDocumentIsBuilt) {
  std::ifstream in(QVX_SOURCE_DIR "/samples/sample-icf.txt", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ifstream built(QVX_BIN_DIR "/sample.icf", std::ios::binary);
  ASSERT_TRUE(built) << "the build writes bin/sample.icf";
  const std::string bytes((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
  // mkicf takes relative pictures in the folder of its output file, which is QVX_BIN_DIR for the
  // built sample. With another folder here, relative picture names would differ and so would the
  // bytes.
  EXPECT_EQ(bytes, described(description, QVX_BIN_DIR));
  // The recogniser takes a stream that begins with its document record.
  EXPECT_EQ(bytes.substr(0, 5), "\x1B\x1D" "DID");
}

// The build reads pictures from its own folders: a relative name is taken
// in the folder given, a full path stays as it is.
TEST(Description, RelativePictureNamesAreTakenInThePictureFolder) {
  // A plain name, a name with a subfolder, a full path that ignores the folder, and an empty
  // folder that leaves the name alone.
  const struct {
    const char* line;
    const char* folder;
    const char* file;
    int type;
  } cases[] = {
      {"picture \"fig.bmp\" 513", "/books/src", "/books/src/fig.bmp", 513},
      {"picture \"art/fig.gif\" 512", "/books/src", "/books/src/art/fig.gif", 512},
      {"picture \"/pics/fig.bmp\" 513", "/books/src", "/pics/fig.bmp", 513},
      {"picture \"fig.bmp\" 513", "", "fig.bmp", 513},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Writer w;
    w.picture(c.file, c.type);
    EXPECT_EQ(described(c.line, c.folder), w.bytes());
  }
}

// Lines put together from the format's own words, in any order: a result
// or a named fault, never an exception or a crash.
TEST(Description, ArbitraryLines) {
  // Besides keywords and half-open markup, the words hold a control character, a character that
  // neither code page has, and the byte FF, which never occurs in UTF-8.
  const std::vector<std::string> words = {
      "document", "style", "para", "item", "table", "row", "end", "picture", "header", "footer",
      "\"", "{", "}", "{b", "{ref", "{index", "{note", "{anchor", "{tab}", "|", "\\", "1", "20",
      "every", "x", "/", "text", "hidden", "endhidden", "endnote", "{note}", "{hidden", "{comment", "\t", "\xC3\xA9", "\xE2\x82\xAC", "\x01", "\xFF", " "};
  // The fixed seed gives the same 3000 descriptions on each run, so a failure can be repeated.
  std::mt19937 random(4444);
  for (int round = 0; round < 3000; ++round) {
    std::string description;
    // Both loops count down to 0 inclusive: 1 to 6 lines of 1 to 8 words each.
    for (int line = random() % 6; line >= 0; --line) {
      for (int word = random() % 8; word >= 0; --word) description += words[random() % words.size()] + " ";
      description += "\n";
    }
    Writer out;
    std::string error;
    // Set beforehand, so that it has a value for the test below even if the call throws.
    bool written = false;
    EXPECT_NO_THROW(written = writeDescription(description, out, error)) << description;
    if (!written) {
      // rfind from position 0 can match only at the start, so this asks whether the error begins
      // with "line ".
      EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
  }
}

}  // namespace
}  // namespace qvx::icf
