// Styled paragraphs: the rules matching, headings with their numbers,
// alerts, comment styles, list items from generated numbering and the
// layout records of a paragraph, with BIF worked out by hand.
#include <gtest/gtest.h>

#include <deque>
#include <cstring>

#include "bifw_test_support.h"
#include "qvx/icf/writer.h"
#include "state/output.h"
#include "stream/input/handlers.h"
#include "qvx/filt/spill.h"

namespace qvx::bifw::test {
namespace {

using qvx::icf::Field;
using qvx::icf::Highlight;
using Icf = qvx::icf::Writer;

// Rules built in memory, as the build manager hands them over.
class MemoryRules {
 public:
  // Zeroing the plain structure makes every list head null. The add method and the matching both
  // take a null head as an empty list.
  MemoryRules() { std::memset(&rules_, 0, sizeof rules_); }
  // Makes an entry with a style name and optional templates for keyword and number. It is not in
  // any list yet: the caller passes the returned pointer to add or stores it in the rules. This
  // object owns the entry, so it must outlive every use of its rules.
  TOPICDATA* topic(const char* style, const char* keyword = "", const char* number = "") {
    INSPECDATA& rule = specs_.emplace_back();
    std::memset(&rule, 0, sizeof rule);
    std::strncpy(rule.szStyleName, style, sizeof rule.szStyleName - 1);
    std::strncpy(rule.szKeyWordRE, keyword, sizeof rule.szKeyWordRE - 1);
    std::strncpy(rule.szNumberRE, number, sizeof rule.szNumberRE - 1);
    TOPICDATA& item = topics_.emplace_back();
    // The entry points to its specification instead of holding it, and its link to the next entry
    // starts out null, as add needs it to.
    item = TOPICDATA{&rule, nullptr, nullptr};
    return &item;
  }
  // Unlike a topic, a figure entry holds the style name itself. The copy leaves out the last byte,
  // which the memset has already made the terminator.
  FIGUREDATA* figure(const char* style) {
    FIGUREDATA& item = figures_.emplace_back();
    std::memset(&item, 0, sizeof item);
    std::strncpy(item.szStyleName, style, sizeof item.szStyleName - 1);
    return &item;
  }
  // Appends to a list, keeping its order.
  static void add(TOPICDATA*& list, TOPICDATA* item) {
    // Walks the links themselves rather than the entries, so an empty list needs no special case:
    // the link to fill is then the list head.
    TOPICDATA** at = &list;
    while (*at) at = &(*at)->pNextTopicData;
    *at = item;
  }
  RULESDATA& rules() { return rules_; }

 private:
  RULESDATA rules_;
  // The rules keep raw pointers to these elements. A deque does not move its elements when it
  // grows at the end; a vector could, which would leave those pointers dangling.
  std::deque<INSPECDATA> specs_;
  std::deque<TOPICDATA> topics_;
  std::deque<FIGUREDATA> figures_;
};

// The sample rules' shape: headings, alerts, an example and a comment style.
MemoryRules& SampleRules() {
  // Built on first use, shared by all the tests and never freed. Tests must leave it as it is,
  // since a change would carry over into later ones; those that need other rules make their own
  // MemoryRules.
  static MemoryRules* memory = [] {
    auto* m = new MemoryRules;
    RULESDATA& r = m->rules();
    r.ulCodePage = 1252;
    // The index of a topic list decides the heading: 1, 2 and 3 give h1, h2 and h3, 7 is the
    // synopsis and 10 the glossary. List 0 is left empty on purpose, and "Heading 1" is entered
    // again in the ignore list so that the order of the search shows.
    MemoryRules::add(r.pTopicData[1], m->topic("Heading 1"));
    MemoryRules::add(r.pTopicData[2], m->topic("Heading 2", "", "1.1"));
    MemoryRules::add(r.pTopicData[3], m->topic("Chapter", "Chapter", "1"));
    MemoryRules::add(r.pTopicData[7], m->topic("Synopsis"));
    MemoryRules::add(r.pTopicData[10], m->topic("Glossary"));
    MemoryRules::add(r.pAlertData[1], m->topic("Warning"));
    MemoryRules::add(r.pAlertData[3], m->topic("Note"));
    MemoryRules::add(r.pIgnoreData, m->topic("Heading 1"));
    MemoryRules::add(r.pIgnoreData, m->topic("Plain"));
    r.pCommentData = m->figure("Comment");
    r.pFigureData[2] = m->figure("Code");
    r.pCommandStyle[0] = m->figure("Command");
    return m;
  }();
  return *memory;
}

// Runs the stream through the main pass under the sample rules; the
// document buffer of the main level.
std::string Converted(const Icf& stream, const std::function<void()>& after = {}) {
  // The rules are set inside the callback because they belong to the writer of the running
  // conversion. The after function runs there too, while the state and the held buffers still
  // exist. A paragraph that the stream does not end is missing from the returned text.
  return RunInside(
             [&] {
               Writer().Rules = &SampleRules().rules();
               ReadThroughMainPass();
               if (after) after();
             },
             stream.bytes())
      .document;
}

TEST(RulesMatching, FirstListInTheFixedOrderGivesCategoryAndIndex) {
  struct Case {
    const char* name;
    uint8_t category;
    int32_t index;
    const char* number;
  };
  const Case cases[] = {
      {"Heading 1", kTopicRule, 1, ""},   // a topic although the ignore list holds it too
      {"heading 1", kNoRule, 0, ""},      // names differing in case differ
      {"Heading 2", kTopicRule, 2, "1.1"},  // topic list 0 is empty and passed over
      {"Warning", kAlertRule, 1, ""},
      {"Code", kFigureRule, 2, ""},
      {"Comment", kCommentRule, 1, ""},
      {"Plain", kIgnoreRule, 1, ""},
      {"Command", kCommandRule, 0, ""},
      {"Heading 2 ", kNoRule, 0, ""},  // the whole name is compared
  };
  RunInside([&] {
    Writer().Rules = &SampleRules().rules();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The results start with values no match would give, so the test also shows that a failed
      // match resets them: category kNoRule, index 0 and an empty number.
      uint8_t category = 99;
      int32_t index = 99;
      std::string keyword = "x", number = "x";
      bool matched = MatchedStyleWithRule(Writer(), c.name, category, index, keyword, number);
      // "Command" has index 0, just like a name without a rule, so callers have to go by the
      // return value or the category and not by the index.
      EXPECT_EQ(matched, c.category != kNoRule);
      EXPECT_EQ(category, c.category);
      EXPECT_EQ(index, c.index);
      EXPECT_EQ(number, c.number);
    }
  });
}

TEST(RulesMatching, NoRulesMatchNothing) {
  RunInside([] {
    // Starts from a value other than kNoRule to show that the category is reset even when there
    // are no rules to search.
    uint8_t category = 5;
    int32_t index = 5;
    std::string keyword, number;
    EXPECT_FALSE(MatchedStyleWithRule(Writer(), "Heading 1", category, index, keyword, number));
    EXPECT_EQ(category, kNoRule);
  });
}

TEST(StyleRecords, LongStyleNamesAndTemplatesAreCut) {
  MemoryRules memory;
  // Longer than the 99 characters that are kept, so that the cut can be seen in both templates.
  std::string pattern(118, '1');
  memory.rules().pTopicData[0] = memory.topic("Long", pattern.c_str(), pattern.c_str());
  std::string longName(300, 'N');
  // The stream is a single text field without a record around it, because ReadStyleName is called
  // directly and not through the main pass.
  RunInside(
      [&] {
        Writer().Rules = &memory.rules();
        EXPECT_EQ(ReadStyleName(Writer()), std::string(99, 'N'));
        uint8_t category = 0;
        int32_t index = 0;
        std::string keyword, number;
        // The assertion leaves only this callback when it fails, which is enough to skip the size
        // checks that depend on the match.
        ASSERT_TRUE(MatchedStyleWithRule(Writer(), "Long", category, index, keyword, number));
        EXPECT_EQ(keyword.size(), 99u);
        EXPECT_EQ(number.size(), 99u);
      },
      Field::text(longName).bytes());
}

TEST(Headings, NumberTemplateTakesTheNumberOutOfTheText) {
  Icf stream;
  // The template of this style is "1.1", yet it matches "2.1": it describes the form of the
  // number, not its value.
  stream.paragraph("2.1 Setup", "Heading 2");
  // The number's characters leave the text; the blank after it stays.
  EXPECT_EQ(Converted(stream), "\r\n<body>\r\n\r\n<h2 number='2.1'>\r\n Setup");
}

TEST(Headings, KeywordTemplateTakesKeywordAndNumber) {
  Icf stream;
  stream.paragraph("Chapter 3 Tools", "Chapter");
  // Keyword and number are both taken out of the text, but the blank after each stays, which
  // leaves two blanks before "Tools". In the attribute they are joined by a single blank.
  EXPECT_EQ(Converted(stream), "\r\n<body>\r\n\r\n<h3 number='Chapter 3'>\r\n  Tools");
}

TEST(Headings, GeneratedNumberIsTheHeadingsNumber) {
  // This style has no number template, so the number can come only from the generated list number.
  // It must end up in the heading and not open a list.
  Icf stream;
  stream.styleStart("Heading 1").listNumber("4.").text("Intro").paragraphEnd().styleEnd(
      "Heading 1");
  // The tab after the number is a blank in a heading.
  EXPECT_EQ(Converted(stream), "\r\n<body>\r\n\r\n<h1 number='4.'>\r\n Intro");
}

TEST(Headings, LevelSevenBeforeTheBodyIsASynopsisAfterItAHeading) {
  Icf stream;
  stream.paragraph("Short", "Synopsis").paragraph("Top", "Heading 1").paragraph("Late",
                                                                                "Synopsis");
  // The first paragraph comes before the body and becomes the synopsis. "Top" then opens the body,
  // and from there on the same style gives an h1, not an h7 as its list index might suggest.
  EXPECT_EQ(Converted(stream),
            "\r\n<synopsis>\r\nShort"
            "\r\n<body>\r\n\r\n<h1>\r\nTop"
            "\r\n<h1>\r\nLate");
}

TEST(Headings, TabInAHeadingIsASpaceThoughAStopLiesAhead) {
  Icf stream;
  stream.styleStart("Heading 1").text("A").record("TAB").text("B").paragraphEnd();
  std::string document = RunInside(
                             [] {
                               Writer().Rules = &SampleRules().rules();
                               // Sets a stop directly in the ruler, to the right of the "A". In an
                               // ordinary paragraph the tab would become an hpos to that stop, as
                               // the layout tests below show; in a heading it has to be a blank.
                               RulerType& ruler = CurrentState(Writer())->Ruler;
                               ruler.TabCount = 1;
                               ruler.TabStops[0] = 1440;
                               ReadThroughMainPass();
                             },
                             stream.bytes())
                             .document;
  EXPECT_EQ(document, "\r\n<body>\r\n\r\n<h1>\r\nA B");
}

TEST(Headings, SecondGlossaryHeadingIsWarnedOf) {
  MessageLog log;
  Icf stream;
  stream.paragraph("G1", "Glossary").paragraph("G2", "Glossary").paragraph("G3", "Glossary");
  Converted(stream);
  // Three glossary headings give two warnings: the first is accepted and each later one is
  // reported.
  ASSERT_EQ(log.numbered(7017).size(), 2u);
  EXPECT_EQ(log.numbered(7017)[0].text, "More than one glossary heading.");
}

TEST(Alerts, AlertParagraphIsClosedAfterItsText) {
  Icf stream;
  stream.paragraph("Mind the gap", "Warning").paragraph("After");
  // The end tag comes with the end of the alert's own paragraph, so the paragraph after it is
  // already an ordinary one.
  EXPECT_EQ(Converted(stream),
            "\r\n<warning>\r\nMind the gap\r\n</warning>"
            "\r\n<p>\r\nAfter");
}

TEST(CommentStyles, TextVanishesWhileAHighlightSwitchedInsideItStays) {
  Icf stream;
  // Bold is switched on inside the comment and never off. The words and their paragraph disappear,
  // but the records between them still count, so "after" comes out bold.
  stream.styleStart("Comment")
      .text("hidden ")
      .highlightOn(Highlight::Bold)
      .text("words")
      .paragraphEnd()
      .styleEnd("Comment")
      .paragraph("after");
  EXPECT_EQ(Converted(stream), "\r\n<p>\r\n<hp2>after</hp2>");
}

// The name is read whole, its character record in the rules' code page, at
// the style's start and at its end alike.
TEST(CommentStyles, NameOutsideAsciiEndsAtItsOwnEndRecord) {
  MemoryRules memory;
  memory.rules().pCommentData = memory.figure("Brouill\x82");  // code page 850
  Icf stream;
  // The stream carries the letter as a character record, while the rule holds byte 82 hexadecimal,
  // its code in page 850. If the name were not converted at the start, "draft" would be printed;
  // if it were not converted at the end, the comment would seem to have no end record and its text
  // would be kept, as in the next test.
  stream.styleStart("Brouill\u00e9").text("draft").paragraphEnd().styleEnd("Brouill\u00e9");
  stream.paragraph("after");
  std::string document = RunInside(
                             [&] {
                               Writer().Rules = &memory.rules();
                               Writer().RulesCodePage = 850;
                               ReadThroughMainPass();
                             },
                             stream.bytes())
                             .document;
  EXPECT_EQ(document, "\r\n<p>\r\nafter");
}

TEST(CommentStyles, WithoutItsEndRecordTheTextIsKeptAndWarnedOf) {
  MessageLog log;
  Icf stream;
  // No end record follows, so the style must not swallow the rest of the document. Its text is
  // written like any other paragraph, with one 7027 warning.
  stream.styleStart("Comment").text("kept").paragraphEnd().paragraph("rest");
  EXPECT_EQ(Converted(stream), "\r\n<p>\r\nkept\r\n<p>\r\nrest");
  EXPECT_EQ(log.numbered(7027).size(), 1u);
}

TEST(ListItems, NumberedItemsOpenAListThatAPlainParagraphCloses) {
  Icf stream;
  // The first item opens the list and the second, at the same indent, continues it. Nothing in the
  // stream marks the end of the list, so the plain paragraph has to close it before its own tag.
  stream.listItem("1.", "First").listItem("2.", "Second").paragraph("Plain");
  EXPECT_EQ(Converted(stream),
            "\r\n<ol>"
            "\r\n<li nomen='1.'>\r\nFirst"
            "\r\n<li nomen='2.'>\r\nSecond"
            "\r\n</ol>"
            "\r\n<p>\r\nPlain");
}

TEST(ListItems, BulletIsAnUnorderedList) {
  Icf stream;
  // The generated number alone decides the kind of list: an asterisk gives ul where "1." gives ol.
  // It is still written as the item's nomen.
  stream.listItem("*", "Dot").paragraph("Plain");
  EXPECT_EQ(Converted(stream), "\r\n<ul>\r\n<li nomen='*'>\r\nDot\r\n</ul>\r\n<p>\r\nPlain");
}

TEST(Layout, EmptyParagraphsAndSpaceBeforeGiveBlines) {
  Icf stream;
  stream.paragraphEnd().paragraphEnd().record("SBF", {Field::dec(60)}).paragraph("x");
  // Two empty paragraphs of 144 twips each and 60 twips before.
  EXPECT_EQ(Converted(stream), "\r\n<p blines=348>\r\nx");
}

TEST(Layout, AlignmentRecords) {
  struct Case {
    const char* code;
    std::vector<Field> fields;
    const char* tag;
  };
  // AFR carries the alignment in its field: 10 is right, while 3 gives no attribute, the same as
  // ERJ. The record stands before the paragraph and applies to it.
  const Case cases[] = {
      {"BCA", {}, "<p halign='center'>"},
      {"BRA", {}, "<p halign='right'>"},
      {"CTX", {}, "<p halign='center'>"},
      {"AFR", {Field::dec(10)}, "<p halign='right'>"},
      {"AFR", {Field::dec(3)}, "<p>"},
      {"ERJ", {}, "<p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Icf stream;
    stream.record(c.code, c.fields).paragraph("x");
    EXPECT_EQ(Converted(stream), std::string("\r\n") + c.tag + "\r\nx");
  }
}

TEST(Layout, BordersOverThreeParagraphs) {
  Icf stream;
  // The borders stay set from one paragraph to the next, and neighbours that share them make one
  // box: the top goes to the first and the bottom to the last. Whether "c" needs its bottom border
  // is known only once the record after it has removed the borders.
  stream.record("PBC", {Field::hex(0xFFFF)})
      .paragraph("a")
      .paragraph("b")
      .paragraph("c")
      .record("PBC", {Field::hex(0)})
      .paragraph("d");
  EXPECT_EQ(Converted(stream),
            "\r\n<p tborder='solid' lborder='solid' rborder='solid'>\r\na"
            "\r\n<p lborder='solid' rborder='solid'>\r\nb"
            "\r\n<p lborder='solid' rborder='solid' bborder='solid'>\r\nc"
            "\r\n<p>\r\nd");
}

TEST(Layout, LanguageRecordSetsTheLanguage) {
  Icf stream;
  stream.record("SLG", {Field::dec(1031)});
  // The stream holds no text, so the returned document says nothing here and the state is checked
  // before the conversion ends.
  Converted(stream, [] { EXPECT_EQ(CurrentState(Writer())->LanguageCode, 1031); });
}

TEST(LineRecords, CharacterRecordsAndLineBreaks) {
  Icf stream;
  // HHC gives a hyphen, NBR a blank and NLN a line break tag.
  stream.text("a").record("HHC").text("b").record("NBR").text("c").record("NLN").text("d");
  // An HNL with the field 1 is not a paragraph end and writes nothing, so "d" and "e" stay
  // together; without the field it ends the paragraph.
  stream.record("HNL", {Field::dec(1)}).text("e").paragraphEnd();
  EXPECT_EQ(Converted(stream), "\r\n<p>\r\na-b c<hrt>\r\nde");
}

TEST(LineRecords, HighlightsCloseAtTheParagraphEnd) {
  Icf stream;
  stream.record("BBT").text("a").record("ITO").text("b").paragraphEnd().text("c");
  // The second highlight is not nested in the first: hp2 closes, and the two together have a tag
  // of their own, hp3. The "c" is missing because its paragraph is never ended.
  EXPECT_EQ(Converted(stream), "\r\n<p>\r\n<hp2>a</hp2><hp3>b</hp3>");
}

// An indent record giving the first line and the other lines in twips from
// the margin (columns in its first two fields, twips in the next two).
Field Twips(int32_t n) { return Field::dec(n); }
// Must come before the paragraph it indents. It returns the stream so that the item or another
// record can follow in the same statement.
Icf& Indent(Icf& stream, int32_t from, int32_t to) {
  return stream.record("STM", {Field::dec(0), Field::dec(0), Twips(from), Twips(to)});
}

TEST(ListItems, NestByIndentAndCloseExactlyAsTheyOpened) {
  Icf stream;
  // An indent lasts for one paragraph, so it is repeated before "Dot", and "2." is back at the
  // margin without a record of its own. There the inner list closes and the outer ol goes on with
  // its second item instead of a new list starting.
  stream.listItem("1.", "One");
  Indent(stream, 0, 720).listItem("a.", "Sub");
  Indent(stream, 0, 720).listItem("*", "Dot");
  stream.listItem("2.", "Two").paragraph("Plain");
  EXPECT_EQ(Converted(stream),
            "\r\n<ol>\r\n<li nomen='1.'>\r\nOne"
            "\r\n<ol floffset=720 offset=720>\r\n<li floffset=720 offset=720 nomen='a.'>\r\nSub"
            // the same indent with a bullet: the numbered list ends, a bulleted one begins
            "\r\n</ol>\r\n<ul floffset=720 offset=720>\r\n<li floffset=720 offset=720 nomen='*'>\r\nDot"
            "\r\n</ul>\r\n<li nomen='2.'>\r\nTwo"
            "\r\n</ol>\r\n<p>\r\nPlain");
}

TEST(Layout, IndentRecordsGiveTheParagraphsOffsets) {
  struct Case {
    const char* name;
    std::function<void(Icf&)> records;
    const char* tag;
  };
  // Without LMR the first line takes the same offset as the others, here 720; LMR then gives it
  // its own value, 720 against 1440. A column is 144 twips, so column 5 is 720. With a left margin
  // of 1440, a position of 2160 leaves an offset of 720.
  const Case cases[] = {
      {"indent", [](Icf& s) { Indent(s, 0, 720); }, "<p floffset=720 offset=720>"},
      {"hanging first line",
       [](Icf& s) { Indent(s, 0, 1440).record("LMR", {Field::dec(0), Field::dec(0), Twips(720)}); },
       "<p floffset=720 offset=1440>"},
      {"columns when no twips are given",
       [](Icf& s) { s.record("STM", {Field::dec(0), Field::dec(5)}); }, "<p floffset=720 offset=720>"},
      {"measured from the left margin",
       [](Icf& s) {
         s.record("RSM", {Field::dec(0), Field::dec(0), Field::dec(0), Field::dec(0),
                          Field::dec(1440), Field::dec(8640)});
         Indent(s, 0, 2160);
       },
       "<p floffset=720 offset=720>"},
      {"ended again before the text", [](Icf& s) { Indent(s, 0, 720).record("ETM"); }, "<p>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Icf stream;
    c.records(stream);
    stream.paragraph("x");
    EXPECT_EQ(Converted(stream), std::string("\r\n") + c.tag + "\r\nx");
  }
}

TEST(Layout, MarginRecordWithFourFieldsCountsColumns) {
  struct Case {
    std::vector<Field> fields;
    int32_t left;
    uint32_t right;
  };
  // In the first case columns 10 and 60 are multiplied by 144 twips to give 1440 and 8640. When
  // fields five and six are present, their twips are used and the columns are ignored.
  const Case cases[] = {
      {{Field::dec(9), Field::dec(9), Field::dec(10), Field::dec(60)}, 1440, 8640},
      {{Field::dec(9), Field::dec(9), Field::dec(10), Field::dec(60), Field::dec(1000),
        Field::dec(7000)},
       1000, 7000},
  };
  for (const Case& c : cases) {
    Icf stream;
    stream.record("RSM", c.fields);
    Converted(stream, [&] {
      EXPECT_EQ(CurrentState(Writer())->Ruler.LeftMargin, c.left);
      EXPECT_EQ(CurrentState(Writer())->Ruler.RightMargin, c.right);
    });
  }
}

// Tab stops of a tab record: a map of columns (bit 7 of byte k is column
// 8k), or after the map, types and leaders a list in twips.
std::vector<Field> ColumnMap(int column) {
  // 32 bytes cover 256 columns. Column 25 is in byte 3 (25 / 8), shifted by 1 (25 % 8), which
  // gives 40 hexadecimal.
  std::vector<Field> fields(32, Field::hex(0));
  fields[column / 8] = Field::hex(0x80u >> (column % 8));
  return fields;
}

TEST(Layout, TabStopsRelativeToTheMarginGivePositions) {
  std::vector<Field> twipsList = ColumnMap(0);
  twipsList.insert(twipsList.end(), 60, Field::hex(0));  // types and leaders
  // The list begins with its count, 2, followed by the two positions.
  for (int n : {2, 720, 2880}) twipsList.push_back(Field::dec(n));
  struct Case {
    const char* name;
    std::vector<Field> tabs;
  };
  // Both kinds count from the page, while the hpos counts from the left margin of 1440. Column 25
  // is 25 x 144 = 3600, which leaves 2160. In the list, 720 lies left of the margin and is
  // dropped, and 2880 leaves 1440.
  const Case cases[] = {
      {"column 25 is 3600 twips", ColumnMap(25)},
      {"a stop left of the margin is dropped", twipsList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Icf stream;
    stream.record("RSM", {Field::dec(0), Field::dec(0), Field::dec(0), Field::dec(0),
                          Field::dec(1440), Field::dec(8640)})
        .record("NTB", c.tabs)
        .text("a")
        .record("TAB")
        .text("b")
        .paragraphEnd();
    // A stop 2160 or 1440 twips from the margin, right of the "a".
    std::string expected = c.tabs.size() == 32 ? "2160" : "1440";
    EXPECT_EQ(Converted(stream), "\r\n<p>\r\na<hpos position=" + expected + ">b");
  }
}

TEST(Layout, RulerStopsOutrankTabRecords) {
  Icf stream;
  // The ruler gives one stop at 600 twips. The NTB record that follows would put one at 3600, but
  // the tab still goes to 600.
  stream.record("RUL", {Field::hex(0), Field::dec(1), Field::dec(600), Field::text("N")})
      .text("z")
      .record("NTB", ColumnMap(25))
      .text("a")
      .record("TAB")
      .text("b")
      .paragraphEnd();
  EXPECT_EQ(Converted(stream), "\r\n<p>\r\nza<hpos position=600>b");
}

TEST(PositionedObjects, TextOfAFrameFollowsTheParagraphItInterrupts) {
  Icf stream;
  // "Lead" has no paragraph end of its own: the start of the frame has to finish it, or "Framed"
  // would run into the same paragraph.
  stream.text("Lead").record("APO").text("Framed").paragraphEnd().record("APF").paragraph("after");
  EXPECT_EQ(Converted(stream), "\r\n<p>\r\nLead\r\n<p>\r\nFramed\r\n<p>\r\nafter");
  // An APF with no APO before it must not break the paragraph.
  Icf stray;
  stray.text("a").record("APF").text("b").paragraphEnd();
  EXPECT_EQ(Converted(stray), "\r\n<p>\r\nab");
}

// What a held buffer of the conversion holds (read to its end).
std::string Held(int buffer) {
  std::string text;
  // A conversion without such descriptions may never have made the buffer; it then reads as empty.
  if (buffer == kNoBuffer) return text;
  for (int c = qvx::filt::bufget(buffer); c != -1; c = qvx::filt::bufget(buffer))
    text.push_back(static_cast<char>(c));
  return text;
}

struct CommandResult {
  std::string document, linkDescriptions, documentDescriptions;
};

CommandResult ConvertedCommand(const std::string& paragraph) {
  Icf stream;
  // The plain paragraph shows that the effect of the command ends with its own paragraph.
  stream.paragraph(paragraph, "Command").paragraph("after");
  CommandResult result;
  result.document = Converted(stream, [&] {
    // The buffers have to be read here, inside the conversion. Reading uses them up, so each can
    // be taken only once.
    result.linkDescriptions = Held(Writer().LDESCBuffer);
    result.documentDescriptions = Held(Writer().DOCDESCBuffer);
  });
  return result;
}

TEST(CommandStyles, LinkCommandsBecomeLinksWithTheirDescriptions) {
  struct Case {
    const char* command;
    const char* ldesc;
    const char* docdesc;
  };
  // Keywords match in any case, and blanks around the equals sign are optional. A program's
  // arguments are kept as typed, double blank included, an equals sign within an address belongs
  // to the address, and an apostrophe is doubled in the attribute. A docid with its docdesc
  // appears only when a document is named, by book or by an internet address with a value.
  const Case cases[] = {
      {"link book = GUIDE", "<ldesc id='L1' objtype='book' docid='D1'>", "<docdesc id='D1' num='GUIDE'>"},
      {"link book=GUIDE heading=intro", "<ldesc id='L1' objtype='heading' docid='D1' object='intro'>",
       "<docdesc id='D1' num='GUIDE'>"},
      {"LINK Spot = s1 FORMAT = short", "<ldesc id='L1' objtype='spot' object='s1' data='short'>", ""},
      {"link program = calc.exe /x  /y", "<ldesc id='L1' objtype='program' object='calc.exe' data='/x  /y'>", ""},
      {"link audio = a.wav format = wav", "<ldesc id='L1' objtype='audio' object='a.wav' data='wav'>", ""},
      {"link internet = http://h/?a=b", "<ldesc id='L1' objtype='other' docid='D1' data='internet'>",
       "<docdesc id='D1' num='http://h/?a=b'>"},
      {"link internet = http://h image = p.gif",
       "<ldesc id='L1' objtype='image' docid='D1' object='p.gif' data='internet'>",
       "<docdesc id='D1' num='http://h'>"},
      {"link internet image = p.gif", "<ldesc id='L1' objtype='image' object='p.gif' data='internet'>", ""},
      {"link other = it's anything", "<ldesc id='L1' objtype='other' data='it''s anything'>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    MessageLog log;
    // The command stands in the first pair of brackets and the link text runs up to the second.
    // The word in the closing pair is not checked: another test ends its links with x.
    CommandResult result = ConvertedCommand(std::string("<") + c.command + ">Read on<end>");
    EXPECT_EQ(result.document, "\r\n<p>\r\n<l lid='L1'>Read on</l>\r\n<p>\r\nafter");
    EXPECT_EQ(result.linkDescriptions, std::string(c.ldesc) + "\r\n");
    EXPECT_EQ(result.documentDescriptions, *c.docdesc ? std::string(c.docdesc) + "\r\n" : "");
    EXPECT_TRUE(log.numbered(7001).empty());
  }
}

TEST(CommandStyles, BadCommandsStayAsTextWithAWarning) {
  struct Case {
    const char* paragraph;
    const char* text;  // the paragraph's text in the BIF
    const char* warning;
  };
  // "Bad command" means the brackets are missing or not closed. "Bad command parameters" means the
  // brackets are right but the words are not: an unknown target, a missing equals sign or a first
  // word other than link. The paragraph is kept in full, with each opening bracket escaped and the
  // closing ones left alone.
  const Case cases[] = {
      {"<link book = G>Read on<end", "<<>link book = G>Read on<<>end", "Bad command"},
      {"no brackets", "no brackets", "Bad command"},
      {"<link nowhere = x>Read<end>", "<<>link nowhere = x>Read<<>end>", "Bad command parameters"},
      {"<link book GUIDE>Read<end>", "<<>link book GUIDE>Read<<>end>", "Bad command parameters"},
      {"<go book = G>Read<end>", "<<>go book = G>Read<<>end>", "Bad command parameters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paragraph);
    MessageLog log;
    CommandResult result = ConvertedCommand(c.paragraph);
    EXPECT_EQ(result.document, std::string("\r\n<p>\r\n") + c.text + "\r\n<p>\r\nafter");
    EXPECT_EQ(result.linkDescriptions, "");
    ASSERT_EQ(log.numbered(7001).size(), 1u);
    EXPECT_EQ(log.numbered(7001)[0].text, c.warning);
  }
}

TEST(CommandStyles, EveryParagraphOfTheStyleIsACommandAndLinksAreNumbered) {
  Icf stream;
  // Both paragraphs stand between one style start and one style end, so the style must still be in
  // force after the first paragraph end. Links and documents are counted on, giving L1 with D1 and
  // L2 with D2.
  stream.styleStart("Command")
      .text("<link book = A>First<x>")
      .paragraphEnd()
      .text("<link book = B>Second<x>")
      .paragraphEnd()
      .styleEnd("Command");
  std::string documents;
  std::string document = Converted(stream, [&] { documents = Held(Writer().DOCDESCBuffer); });
  EXPECT_EQ(document, "\r\n<p>\r\n<l lid='L1'>First</l>\r\n<p>\r\n<l lid='L2'>Second</l>");
  EXPECT_EQ(documents, "<docdesc id='D1' num='A'>\r\n<docdesc id='D2' num='B'>\r\n");
}

}  // namespace
}  // namespace qvx::bifw::test
