// The reader's view of a topic from records written here by hand as the
// interchange format defines them: lists nested in lists, definition terms,
// examples, alerts, footnotes, menus, links, pictures and the generated
// index, laid out with and without a width.
#include "showtopic.h"

#include <gtest/gtest.h>

namespace qvx::bookread {
namespace {

using Lines = std::vector<std::string>;

// A book of three topics with keys 1.0, 1.1 and 1.2 (topics 5 to 7), a spot
// and a footnote target, and one picture in the picture part.
Reading SmallBook() {
  Reading reading;
  reading.keys = {{"1.0", 5}, {"1.1", 6}, {"1.2", 7}, {"my key", 8}};
  reading.targets = {{"SPTBUILDING", 6}, {"FTNFN1", 5}};
  reading.pictures.blocks = 1;
  reading.pictures.pictures = 1;
  reading.pictures.members = {{"1", 0xC9, 0, 155, {}}, {"1", 0, 1, 857, {}},
                              {"1", 0, 2, 32, "type=\"image/jpg\""}};
  return reading;
}

Lines Shown(const Lines& records, size_t width = 0) {
  return layOut(showRecords(SmallBook(), records), width);
}

TEST(ShowTopic, ListsNestAndKeepTheirNumbersDefinitionTermsAndExamplesStandAsWritten) {
  const Lines records = {"SH1.1", "ctopicn 6", "ST  Setting up", "cz FLOW OL 3 3",
                         "cz FLOW LI 3 8", "   1.   Unpack the box.", "cz FLOW LI 3 8",
                         "   2.   Lay out the parts:", "cz FLOW UL 8 8", "cz FLOW LI 3 5",
                         "   * two cleats", "cz OFF EUL 0 0", "cz FLOW LI 3 8",
                         "   3.   Fix the cleats to the deck.", "cz OFF EOL 0 0",
                         "cz FLOW DL 3 13", "cz FLOW DT 3 13", "cfont 3 5 2",
                         "   Cleat     A fitting that holds a rope.", "cz OFF EDL 0 0",
                         "cz OFF XMP", "   cleat  --fix deck", "   winch --load 40",
                         "cz OFF EXMP 0 0"};
  EXPECT_EQ(Shown(records), (Lines{"Setting up", "==========", "", "1.   Unpack the box.",
                                   "2.   Lay out the parts:", "     * two cleats",
                                   "3.   Fix the cleats to the deck.", "",
                                   "Cleat     A fitting that holds a rope.", "",
                                   "cleat  --fix deck", "winch --load 40"}));
  // Wrapped, an item's and a term's text go on under their start; examples
  // are not wrapped.
  EXPECT_EQ(Shown(records, 30),
            (Lines{"Setting up", "==========", "", "1.   Unpack the box.",
                   "2.   Lay out the parts:", "     * two cleats", "3.   Fix the cleats to the",
                   "     deck.", "", "Cleat     A fitting that holds", "          a rope.", "",
                   "cleat  --fix deck", "winch --load 40"}));
}

TEST(ShowTopic, AlertsSayTheirKindFootnotesEndTheTopicAndTheMenuNamesTopics) {
  const Lines records = {"ST  Introduction", "cz FLOW P 3 3", "cselect 8 10 SPTBUILDING",
                         "cselect 30 3 FTNFN1", "SI Ropes", "   Read Setting up first, see (1)",
                         "cz FLOW WARNING 3 3", "   Never leave the winch", "   under load.",
                         "cz OFF EWARNING 0 0", "SRFTNFN1", "cz FLOW FN 3 3",
                         "   (1) Ropes are sold separately.", "cz OFF EFN 0 0", "cz FLOW P 3 3",
                         "   Last words.", "cmenu", "cmitem 1.1 Setting up",
                         "cmitem my key Keys may hold blanks", "cmitem 9.9 Unknown", "cemenu"};
  EXPECT_EQ(Shown(records),
            (Lines{"Introduction", "============", "", "Read Setting up (topic 6) first, see (1)",
                   "(index entry: Ropes)", "", "Warning: Never leave the winch under load.", "",
                   "Last words.", "", "(1) Ropes are sold separately.", "", "Sub-topics:",
                   "  Setting up (topic 6)", "  Keys may hold blanks (topic 8)", "  9.9 Unknown"}));
  // A break starts a line at its own indent; the text after it flows on.
  EXPECT_EQ(Shown({"cz FLOW P 3 3", "   one", "cz BREAK 5", "   two", "   three"}),
            (Lines{"one", "  two three"}));
}

TEST(ShowTopic, PicturesLinksOutAndTheIndexAreSpelledOut) {
  const Lines records = {"cz OFF FIG", "cselect 3 9 PIC1", "   PICTURE 1", "cselect 3 9 PIC2",
                         "   PICTURE 2", "cz OFF EFIG 0 0", "cz FLOW P 3 3",
                         "cselect 7 5 LNK <doc> other data 1 2 <doc>", "   See there.",
                         "cselect 7 4 XREF'NOID", "   See here.", "cz OFF INDEX",
                         "cidelm \x10", "cgpsep \x10S", "citerm \x10Setting\x10" "1\x10" "1.1\x10" "1.2",
                         "citerm \x10up\x10" "2", "cgpsep \x10T", "citerm \x10Top\x10" "1\x10" "1.0",
                         "cendindex"};
  EXPECT_EQ(Shown(records),
            (Lines{"[Picture 1: IM image, 155 bytes; object image/jpg, 857 bytes]",
                   "[Picture 2: not in the book]", "", "See there (outside the book: other). See here.",
                   "", "S", "  Setting (topics 6, 7)", "    up", "", "T", "  Top (topic 5)"}));
}

// A damaged book's records (numbers past any record's width, an entry
// without its menu, fields missing) show what they can and stay narrow.
TEST(ShowTopic, DamagedRecordsNeitherCrashNorGrowWithoutBound) {
  const std::vector<Lines> cases = {
      {"cz FLOW P 99999999999999999999 3", "   text"},
      {"cz OFF TOC", "ctoce 99999999999 1 1.1 Setting up", "ctoce 1"},
      {"cmitem 1.1 Setting up", "cemenu", "   after"},
      {"cz FLOW P 3 3", "cselect 18446744073709551615 18446744073709551615 SPTBUILDING", "   x"},
      {"cselect 1", "cselect 2 3 PIC", "   PICTURE"},
      {"cidelm \x10", "citerm \x10" "a\x10" "999999", "citerm", "cgpsep", "citerm \x10"},
      {"cz OFF E", "cz OFF EUL 0 0", "cz OFF EFN 0 0", "cz FLOW", "cz BREAK 7", "ST  "},
  };
  for (const Lines& records : cases)
    for (const std::string& line : Shown(records, 40)) EXPECT_LE(line.size(), 300u) << records[0];
  EXPECT_EQ(Shown({"cmitem 1.1 Setting up"}), (Lines{"Sub-topics:", "  Setting up (topic 6)"}));
}

TEST(LayOut, WrapsFlowTextToTheWidthWithItsIndentsAndKeepsLongWordsWhole) {
  Block heading;
  heading.kind = Block::kHeading;
  heading.lines = {"Größe"};
  Block item;
  item.kind = Block::kFlow;
  item.first = 2;
  item.next = 5;
  item.lines = {"1.   café au lait", "and a word-that-is-far-too-long here"};
  Block next = item;
  next.compact = true;
  next.lines = {"2.   two"};
  EXPECT_EQ(layOut({heading, item, next}, 14),
            (Lines{"Größe", "=====", "", "  1.   café au", "     lait and",
                   "     a", "     word-that-is-far-too-long", "     here", "  2.   two"}));
  EXPECT_EQ(layOut({item}, 0), (Lines{"  1.   café au lait and a word-that-is-far-too-long here"}));
}

}  // namespace
}  // namespace qvx::bookread
