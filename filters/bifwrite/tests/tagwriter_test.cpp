// The tag writer: common attributes, list nesting, navigator elements and
// heading numbers.
#include <gtest/gtest.h>

#include "bifw_test_support.h"
#include "stream/input/handlers.h"
#include "state/output.h"
#include "tags/tags.h"

namespace qvx::bifw::test {
namespace {

// An apostrophe delimits the value, so one inside it is written twice; the value's last apostrophe
// and the delimiter therefore make three in a row. An empty value still gets its quotes, and a
// number has none. The attributes land in the paragraph buffer, not in the document.
TEST(Attributes, ApostrophesInValuesAreDoubled) {
  Inside inside = RunInside([] {
    WriteAttribute_CDATA(Writer(), ATTR_NAME, "it's 'quoted'", 1);
    WriteAttribute_CDATA(Writer(), ATTR_DATA, "", 1);
    WriteAttribute_NUMBER(Writer(), ATTR_BLINES, -12, 1);
  });
  EXPECT_EQ(inside.paragraph, " name='it''s ''quoted''' data='' blines=-12");
}

// The expected 348 is the two empty paragraphs at 144 each plus the 60 of SpaceBefore.
TEST(Attributes, SpaceBeforeAParagraph) {
  Inside inside = RunInside([] {
    StateType& state = *CurrentState(Writer());
    state.EmptyParagraphCount = 2;
    state.SpaceBefore = 60;
    WriteTag_P(Writer());
  });
  EXPECT_EQ(inside.document, "\r\n<p blines=348>\r\n");
}

// The first-line indent becomes floffset and the indent of the other lines becomes offset, which
// is also remembered in LastOffset. The list item written next repeats neither indents nor
// alignment. Writing it empties Nomen, so the number is used once.
TEST(Attributes, IndentsAlignmentAndNumberText) {
  Inside inside = RunInside([] {
    StateType& state = *CurrentState(Writer());
    state.Ruler.IndentPending = 1;
    state.Ruler.FirstIndent = 360;
    state.Ruler.RestIndent = 720;
    state.ParagraphAttribute.ParagraphAlignment = 1;
    WriteTag_P(Writer());
    EXPECT_EQ(state.Ruler.LastOffset, 720);
    state.ParagraphAttribute.LocalAlignment = 2;
    state.List.Item = 1;
    state.List.Nomen = "1.";
    state.SpaceBefore = 100;  // no space before a list item
    WriteTag_Li(Writer());
    EXPECT_TRUE(state.List.Nomen.empty());
  });
  EXPECT_EQ(inside.document,
            "\r\n<p floffset=360 offset=720 halign='center'>\r\n\r\n<li nomen='1.'>\r\n");
}

// The bottom border depends on what follows in the input. Plain text ahead leaves bborder out; the
// SBF and PBC records ahead, or the end of the input, bring it in. Writing the tag clears
// BorderCodes, so the next paragraph does not inherit them.
TEST(Attributes, BordersOfAParagraphFollowedByMoreBorderedParagraphs) {
  auto bordered = [](const std::string& ahead) {
    return RunInside(
               [] {
                 StateType& state = *CurrentState(Writer());
                 state.ParagraphAttribute.BorderCodes = 0xFFFF;
                 WriteTag_P(Writer());
                 EXPECT_EQ(state.ParagraphAttribute.BorderCodes, 0);
               },
               ahead)
        .document;
  };
  const std::string sides = " tborder='solid' lborder='solid' rborder='solid'";
  EXPECT_EQ(bordered("next paragraph"), "\r\n<p" + sides + ">\r\n");
  EXPECT_EQ(bordered(Record("SBF", {"0"}) + Record("PBC", {"0"}) + "x"),
            "\r\n<p" + sides + " bborder='solid'>\r\n");
  EXPECT_EQ(bordered(""), "\r\n<p" + sides + " bborder='solid'>\r\n");
  // The look-ahead gives the input back as it found it.
  Inside after = RunInside(
      [] {
        CurrentState(Writer())->ParagraphAttribute.BorderCodes = 0xF000;
        WriteTag_P(Writer());
        ReadThroughMainPass();
      },
      Record("SBF", {"0"}) + "a<b");
  // A "<" from the text is written as "<<>", so this is the whole of "a<b". A byte lost to the
  // look-ahead would be missing here.
  EXPECT_EQ(after.paragraph, "a<<>b");
}

// The trace: "1." opens an <ol>; "a." is indented further and opens a second one inside it; "*"
// has the same indent but another kind, so the inner <ol> closes and a <ul> opens; "2." returns to
// indent 0, closes the <ul> and goes on in the outer <ol> without a new tag. The flush then closes
// that one.
TEST(Lists, NestingByIndentAndKind) {
  Inside inside = RunInside([] {
    StateType& state = *CurrentState(Writer());
    const std::pair<int32_t, const char*> items[] = {{0, "1."}, {720, "a."}, {720, "*"},
                                                     {0, "2."}};
    for (const auto& [indent, nomen] : items) {
      state.Ruler.FirstIndent = indent;
      state.List.Nomen = nomen;
      WriteTag_ListType(Writer());
      if (indent == 0 && std::string(nomen) == "2.") {
        EXPECT_EQ(state.List.StackTop, 1);  // the outer list stays open
      }
    }
    FlushAndWrite_ListStack(Writer());
    EXPECT_EQ(state.List.StackTop, 0);
  });
  EXPECT_EQ(inside.document, "\r\n<ol>\r\n<ol>\r\n</ol>\r\n<ul>\r\n</ul>\r\n</ol>");
}

// Leading blanks and tags do not decide the kind: "  <hp2>  iv." is judged by its "i" and is
// ordered. The digits inside <sym char=8226> do not count, so that text is unordered, like an
// empty one.
TEST(Lists, KindFromTheNumberText) {
  struct Case {
    const char* nomen;
    const char* list;
  };
  const Case cases[] = {{"1.", "<ol>"}, {"a)", "<ol>"}, {"  <hp2>  iv.", "<ol>"},
                        {"-", "<ul>"},  {"", "<ul>"},   {"<sym char=8226>", "<ul>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nomen);
    // Each case gets a conversion of its own; in a shared one, a list left open by one case would
    // affect the tags of the next.
    Inside inside = RunInside([&] {
      CurrentState(Writer())->List.Nomen = c.nomen;
      WriteTag_ListType(Writer());
    });
    EXPECT_EQ(inside.document, std::string("\r\n") + c.list);
  }
}

// Every round indents further and so asks for a deeper list. The stack holds at most
// kMaxListNesting - 1 of them, and further requests write no tag, which keeps opening and closing
// tags equal in number. The 150 rounds must exceed that limit, or the test does not reach it.
TEST(Lists, NestingStopsAtTheStackSize) {
  Inside inside = RunInside([] {
    StateType& state = *CurrentState(Writer());
    state.List.Nomen = "1.";
    for (int32_t level = 0; level < 150; ++level) {
      state.Ruler.FirstIndent = level * 10;
      WriteTag_ListType(Writer());
      EXPECT_LT(state.List.StackTop, kMaxListNesting);
    }
    FlushAndWrite_ListStack(Writer());
  });
  EXPECT_EQ(Count(inside.document, "<ol>"), size_t{kMaxListNesting - 1});
  EXPECT_EQ(Count(inside.document, "</ol>"), size_t{kMaxListNesting - 1});
}

// The paragraph's rule as the rules matching leaves it.
void SetRule(uint8_t category, int32_t level) {
  NavigatorType& nav = CurrentState(Writer())->Navigator;
  nav.RuleCategory = category;
  nav.Level = level;
  nav.STESeen = true;
}

// The word 2.1 fits the template 1.1, so it moves out of the paragraph buffer into the number
// attribute, and the blank after it stays with the text. WroteBody is not set here, which is why
// <body> comes before the heading.
TEST(Navigator, HeadingWithItsNumberTakenFromTheText) {
  Inside inside = RunInside([] {
    SetRule(kTopicRule, 2);
    NavigatorType& nav = CurrentState(Writer())->Navigator;
    nav.NumberTemplate = "1.1";
    nav.FirstWord = "2.1";
    nav.SecondWord = "Setup";
    PutParsedDataString(Writer(), "2.1 Setup");
    WriteTag_P(Writer());
  });
  EXPECT_EQ(inside.document, "\r\n<body>\r\n\r\n<h2 number='2.1'>\r\n");
  EXPECT_EQ(inside.paragraph, " Setup");
}

// The trailing blanks of AutoNumber are dropped in the attribute. The same words are then removed
// from the paragraph although a tag stands before them; the tag itself must survive.
TEST(Navigator, GeneratedNumberAndTagsInFrontOfTheWords) {
  Inside inside = RunInside([] {
    SetRule(kTopicRule, 1);
    NavigatorType& nav = CurrentState(Writer())->Navigator;
    nav.AutoNumber = "Chapter 3  ";
    nav.FirstWord = "Chapter";
    nav.SecondWord = "3";
    Writer().WroteBody = 1;
    PutString(Writer(), "<hp2>", 1);
    PutParsedDataString(Writer(), "Chapter 3 Tools");
    WriteTag_P(Writer());
  });
  EXPECT_EQ(inside.document, "\r\n<h1 number='Chapter 3'>\r\n");
  EXPECT_EQ(inside.paragraph, "<hp2> Tools");
}

// Level 7 depends on WroteBody: a synopsis before the body, a plain <h1> after it. Level 11
// likewise falls back to <h1> once the body is written. Alert levels outside the known ones, and
// the figure and reference rules that have no element here, give an ordinary <p>.
TEST(Navigator, ElementsByCategoryAndLevel) {
  struct Case {
    const char* name;
    uint8_t category;
    int32_t level;
    bool bodyWritten;
    std::string document;
  };
  const Case cases[] = {
      {"heading 0", kTopicRule, 0, true, "\r\n<h0>\r\n"},
      {"synopsis before the body", kTopicRule, 7, false, "\r\n<synopsis>\r\n"},
      {"synopsis after it", kTopicRule, 7, true, "\r\n<h1>\r\n"},
      {"preface", kTopicRule, 8, false, "\r\n<preface>\r\n"},
      {"appendix", kTopicRule, 9, true, "\r\n<appendix>\r\n"},
      {"glossary", kTopicRule, 10, true, "\r\n<glossary>\r\n"},
      {"abstract after the body", kTopicRule, 11, true, "\r\n<h1>\r\n"},
      {"danger", kAlertRule, 0, true, "\r\n<danger>\r\n"},
      {"note", kAlertRule, 3, true, "\r\n<note>\r\n"},
      {"alert of another level", kAlertRule, 4, true, "\r\n<p>\r\n"},
      {"figure caption", kCaptionRule, 0, true, "\r\n<figcap blines=144>\r\n"},
      {"example", kFigureRule, 2, true, "\r\n<xmp>\r\n\r\n</xmp>\r\n<p>\r\n"},
      {"figure group 0", kFigureRule, 0, true, "\r\n<p>\r\n"},
      {"reference", kReferenceRule, 0, true, "\r\n<p>\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inside inside = RunInside([&] {
      Writer().WroteBody = c.bodyWritten;
      SetRule(c.category, c.level);
      WriteTag_P(Writer());
      // The expected text of this case holds the output of both calls, with </xmp> ahead of the
      // second call's <p>.
      if (c.category == kFigureRule && c.level == 2) {
        // the example took the paragraph; a plain paragraph follows
        SetRule(kNoRule, 0);
        WriteTag_P(Writer());
      }
    });
    EXPECT_EQ(inside.document, c.document);
  }
}

// The end of the paragraph writes the opening tag, moves the buffered text into the document and
// closes the alert in one call, so no later paragraph falls inside the warning.
TEST(Navigator, AlertIsClosedAtTheParagraphEnd) {
  Inside inside = RunInside([] {
    SetRule(kAlertRule, 1);
    PutParsedDataString(Writer(), "Careful");
    CurrentState(Writer())->ForcedICFCall = 1;
    tt_HNL(Writer());
  });
  EXPECT_EQ(inside.document, "\r\n<warning>\r\nCareful\r\n</warning>");
}

// A 1 in the template stands for a number of any length, so 12.10 fits 1.1, while punctuation must
// agree and nothing may be left over, so 2.1.3 does not. A capital letter takes capitals, but a
// small one takes both cases. The template 0 accepts 000 and refuses 3, and A accepts B0 but not
// B1. An empty word or template does not match.
TEST(HeadingNumbers, NumberTemplates) {
  struct Case {
    const char* word;
    const char* numberTemplate;
    bool matches;
  };
  const Case cases[] = {
      {"2.1", "1.1", true},     {"2", "1.1", false},       {"2.1.3", "1.1", false},
      {"12.10", "1.1", true},   {"XIV", "I", true},        {"xiv", "I", false},
      {"xiv", "i", true},       {"XIV", "i", true},        {"A.3", "A.1", true},
      {"a.3", "A.1", false},    {"b)", "a)", true},        {"(2)", "(1)", true},
      {"2)", "(1)", false},     {"2.1", "1.10", true},     {"3", "0", false},
      {"000", "0", true},       {"B0", "A", true},         {"B1", "A", false},
      {"", "1", false},         {"2", "", false},          {"2-1", "1.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " / " + c.numberTemplate);
    EXPECT_EQ(MatchNumberTemplate(c.word, c.numberTemplate), c.matches);
  }
}

// A small letter in the keyword matches either case, but a capital needs a capital, so keywords
// are best given in small letters. The whole word has to match: "Chapters" fails against
// "chapter".
TEST(HeadingNumbers, KeywordTemplates) {
  struct Case {
    const char* word;
    const char* keyword;
    bool matches;
  };
  const Case cases[] = {{"chapter", "chapter", true},  {"Chapter", "chapter", true},
                        {"CHAPTER", "chapter", true},  {"chapter", "Chapter", false},
                        {"Chapters", "chapter", false}, {"chapter", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " / " + c.keyword);
    EXPECT_EQ(MatchKeywordTemplate(c.word, c.keyword), c.matches);
  }
}

// The result adds 1 for the first word and 2 for the second. "Chapter 3" and "3 Chapter" both give
// 3, and "Part IV" gives 2 because no keyword covers "Part". A keyword alone still counts as 1, as
// in "Chapter x". With an empty first word the result is 0, even though the second would fit the
// template.
TEST(HeadingNumbers, WhichWordsMakeTheNumber) {
  struct Case {
    const char* first;
    const char* second;
    const char* numberTemplate;
    const char* keyword;
    int match;
  };
  const Case cases[] = {
      {"2.1", "Setup", "1.1", "", 1},        {"Chapter", "3", "1", "chapter", 3},
      {"3", "Chapter", "1", "chapter", 3},   {"Part", "IV", "I", "", 2},
      {"Chapter", "x", "1", "chapter", 1},   {"Intro", "text", "1", "", 0},
      {"", "2", "1", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " " + c.second);
    EXPECT_EQ(TemplateMatch(c.first, c.second, c.numberTemplate, c.keyword), c.match);
  }
}

}  // namespace
}  // namespace qvx::bifw::test
