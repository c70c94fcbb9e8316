// Pass 1's building blocks: attributes, link operands, reflow records, the
// registries, topic text, topic creation, language headings and footnotes.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pass1/attrib.h"
#include "convtest.h"
#include "ground/context/debugcounts.h"
#include "pass1_fixture.h"
#include "pass1/footnotes.h"
#include "pass1/links.h"
#include "pass1/nlv.h"
#include "pass1/reflow.h"
#include "pass1/registries.h"
#include "pass1/topics.h"
#include "ground/words/unistr.h"

using namespace qvx::conv;

namespace {

// Drives pass 1's routines directly, without the line reader: a tag line goes through parse for
// its attribute lists, and open or heading hands line and lists to NewTopic, which writes its
// record to out. The context s is shared by all calls of a test, so topics, identifiers and
// counters build up from one call to the next.
class Pass1 : public convtest::Pass1Fixture {
 protected:
  static std::vector<std::string> records(FILE* file) { return convtest::recordsOf(file); }

  // Parses the attributes of line after its tag name.
  int16_t parse(const std::string& line, AttribLists& lists) {
    // Parsing starts at the first blank or '>', which is offset 2 for "<X ID=abc>". A line with
    // neither, such as the empty line of a forced front matter topic, starts at its own length.
    const auto blank = line.find_first_of(" >");
    return ParseAttrib(line.c_str(), static_cast<int16_t>(blank == std::string::npos ? line.size() : blank), lists,
                       s.uni, s.g);
  }

  // Opens a topic from a tag line such as "<H2 ID=x>Text".
  TopicNode* open(const std::string& line, int16_t level, int16_t type, int16_t tagName) {
    // The lists hold offsets and lengths into the line, not copies of the values, so NewTopic has
    // to get the same line that was parsed.
    AttribLists lists;
    const int16_t end = parse(line, lists);
    return NewTopic(s, line.c_str(), end, lists, level, type, tagName, out);
  }
  // The caller brings the '>' in rest: heading(2, ">B") parses "<H2>B", while the default leaves
  // the tag without an end. The tag number is computed as kH0 + level, which needs the heading
  // tags to be numbered without gaps.
  TopicNode* heading(int level, const std::string& rest = "") {
    return open("<H" + std::to_string(level) + rest, static_cast<int16_t>(level), kTopicHeading,
                static_cast<int16_t>(blk::kH0 + level));
  }
};

// ---- attributes ----

TEST_F(Pass1, ParseAttribFindsEachValue) {
  struct Case {
    const char* line;
    int name;
    bool present;
    const char* value;
    // The offset just past the closing '>', or the line's length when the tag has no end: "<X
    // ID=abc>rest" gives 10, "<X NAME=" gives 8.
    int16_t result;
  } cases[] = {
      {"<X ID='it''s'>", attr::kId, true, "it''s", 14},  // doubled apostrophe stays in the value
      {"<X ID=\"a b\">", attr::kId, true, "a b", 12},
      {"<X ID=abc TEXT=q>", attr::kId, true, "abc", 17},
      {"<X ID=abc TEXT=q>", attr::kText, true, "q", 17},
      {"<X ID=abc>rest", attr::kId, true, "abc", 10},
      {"<X NAME=", attr::kName, true, "", 8},  // value-less at the line's end
      {"<X id=low>", attr::kId, true, "low", 10},
      {"<X LID=7>", attr::kLid, true, "7", 9},
      {"<X LID=7>", attr::kId, false, "", 9},  // "LID=" is not "ID="
      {"<X ID=a ID=b>", attr::kId, true, "b", 13},  // the last occurrence is the head
      {"<X FOO=bar ID=x>", attr::kId, true, "x", 16},
      {"<X>", attr::kId, false, "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AttribLists lists;
    EXPECT_EQ(parse(c.line, lists), c.result);
    // The flag separates an attribute without a value from one that is not there, since both give
    // an empty string: "<X NAME=" sets it, "<X>" does not.
    bool present = false;
    EXPECT_EQ(attribValue(c.line, lists, c.name, &present), c.value);
    EXPECT_EQ(present, c.present);
  }
}

// An attribute whose name is not known is kept whole, name and quotes included, here 9 characters
// from offset 3. The quoted blank does not split it, and the ID behind it is still found.
TEST_F(Pass1, UnknownAttributeGoesToTheLastList) {
  const std::string line = "<X FOO='a b' ID=x>";
  AttribLists lists;
  parse(line, lists);
  ASSERT_NE(lists[kOtherAttribList], nullptr);
  EXPECT_EQ(line.substr(lists[kOtherAttribList]->sOffset, lists[kOtherAttribList]->sLength), "FOO='a b'");
  EXPECT_EQ(attribValue(line.c_str(), lists, attr::kId), "x");
}

// Doubled apostrophes, quotes and backslashes become single only here, when the text is stored;
// attribValue still returns them doubled. Each text is added at the end of the list and the head
// is returned, so the list reads in the order of the calls.
TEST_F(Pass1, AttribInfoTextsKeepOrderAndLoseEscapes) {
  AttribInfoNode* list = nullptr;
  for (const std::string text : {"it''s", "say \"\"hi\"\"", "c:\\\\dir"})
    list = AddAttribInfoTree(s.pool, list, text.c_str(), static_cast<int>(text.size()));
  std::vector<std::string> texts;
  for (AttribInfoNode* n = list; n != nullptr; n = n->pNextNode) texts.push_back(n->pAttribText);
  EXPECT_EQ(texts, (std::vector<std::string>{"it's", "say \"hi\"", "c:\\dir"}));
}

// ---- links ----

class Links : public Pass1 {
 protected:
  // The base set-up runs first because it prepares the context the descriptions are entered in.
  // Description b1 names document d1 before d1 is entered, and "lost" names one that never is:
  // neither matters yet, as the document is looked up only when a link's operands are built.
  void SetUp() override {
    Pass1::SetUp();
    ldesc("<LDESC ID=p1 OBJTYPE=program OBJECT=calc DATA='-x 1'>");
    ldesc("<LDESC ID=b1 DOCID=d1 OBJTYPE=HEAD OBJECT=intro>");
    ldesc("<LDESC ID=f1 OBJTYPE=FIG OBJECT=pic3>");
    ldesc("<LDESC ID=o1 OBJTYPE=OTHER OBJECT=x.doc>");
    ldesc("<LDESC ID=lost DOCID=nodoc OBJTYPE=BOOK>");
    const std::string doc = "<DOCDESC ID=d1 NUM=SC-123 LEVEL=a>";
    AttribLists lists;
    parse(doc, lists);
    s.g.pDocDescAnchor = AddDocDescTree(s, s.g.pDocDescAnchor, doc.c_str(), "d1", lists);
  }
  void ldesc(const std::string& line) {
    AttribLists lists;
    parse(line, lists);
    StartLDescTag(line.c_str(), lists, s);
  }
  // A list of one node, made afresh for each call. The tests pass identifiers in capitals though
  // the descriptions have them in small letters, so the look-up has to ignore case.
  SelectNode* select(const char* id) { return AddSelectTree(s.pool, nullptr, 0, 1, 8, id, nullptr); }
};

// The object's name is put in capitals, but a program's DATA keeps its case, as "-x 1" shows. HEAD
// is written as HDR, and a link into another document also carries that document's number, level
// and identifier. A figure link has no brackets at all, just FIG and the object.
TEST_F(Links, LinkOperandsByDescription) {
  struct Case {
    const char* id;
    const char* operands;
  } cases[] = {
      {"P1", "OUT <PROGRAM> <CALC> <-x 1> "},
      {"B1", "LNK <HDR> <INTRO> <> <SC-123> <A> <D1>"},
      {"O1", "OUT <OTHER> <X.DOC> <> "},
      {"F1", "FIGPIC3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::string operands;
    StartLTag(operands, *select(c.id), s);
    EXPECT_EQ(operands, c.operands);
  }
}

// The abort code and the logged number are checked apart, sign included, since some faults use the
// negative number and others the positive one. Counting from the log's size before the call keeps
// the messages of earlier cases out.
TEST_F(Links, FaultsEndTheConversionWithTheirMessage) {
  struct Case {
    const char* what;
    std::function<void()> body;
    int16_t code;
    int message;
  } cases[] = {
      {"undefined long description", [&] { std::string o; StartLTag(o, *select("NONE"), s); }, -5128, -5128},
      {"DOCID without DOCDESC", [&] { std::string o; StartLTag(o, *select("LOST"), s); }, 5130, 5130},
      {"no OBJTYPE", [&] { ldesc("<LDESC ID=z OBJECT=y>"); }, -5134, -5134},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t from = log.size();
    EXPECT_EQ(convtest::abortCodeOf(c.body), c.code);
    EXPECT_EQ(log.count(c.message, from), 1);
  }
}

// An unknown document is no fault in a citation: its operands stay empty, where a link to it ends
// with 5130. The level operand is empty even for d1, which has LEVEL=a.
TEST_F(Links, CitationOperands) {
  std::string known, unknown;
  StartCitTag(known, *select("D1"), s);
  StartCitTag(unknown, *select("D9"), s);
  EXPECT_EQ(known, "LNK <BOOK> <> <> <SC-123> <> <D1>");
  EXPECT_EQ(unknown, "LNK <BOOK> <> <> <> <> <>");
}

// ---- reflow ----

TEST_F(Pass1, ReflowRecordsPushAndPop) {
  // Indents are written only for the flowing block. The end records come innermost first and have
  // the same form whatever mode the block began with, so NOTE, begun with ON, still ends with "cz
  // OFF ENOTE 0 0".
  ReflowNode* stack = BeginReflowState(s, out, nullptr, blk::kP, kReflowFlow, 2, 4);
  stack = BeginReflowState(s, out, stack, blk::kXmp, kReflowOff, 0, 0);
  stack = BeginReflowState(s, out, stack, blk::kNote, kReflowOn, 0, 0);
  stack = EndReflowState(s, out, stack);
  stack = EndReflowState(s, out, stack);
  stack = EndReflowState(s, out, stack);
  EXPECT_EQ(stack, nullptr);
  EXPECT_EQ(EndReflowState(s, out, nullptr), nullptr);  // empty stack: nothing written
  EXPECT_EQ(records(out), (std::vector<std::string>{"cz FLOW P 2 4", "cz OFF XMP", "cz ON NOTE", "cz OFF ENOTE 0 0",
                                                     "cz OFF EXMP 0 0", "cz OFF EP 0 0"}));
}

// A record like the one before is written from the one before; blocks
// that have ended give their room to later ones. Neither may show.
TEST_F(Pass1, ReflowRecordsRepeatAndChangeAsTheirBlocksDo) {
  // The second paragraph begins just like the first, but its record has to be written again,
  // because the first one has ended in between.
  ReflowNode* stack = BeginReflowState(s, out, nullptr, blk::kP, kReflowFlow, 3, 3);
  stack = EndReflowState(s, out, stack);
  stack = BeginReflowState(s, out, stack, blk::kP, kReflowFlow, 3, 3);
  stack = BeginReflowState(s, out, stack, blk::kXmp, kReflowOff, 3, 3);  // indents only where it flows
  stack = BeginReflowState(s, out, stack, blk::kXmp, kReflowOn, 3, 3);
  stack = EndReflowState(s, out, stack);
  stack = EndReflowState(s, out, stack);
  // Paragraphs share a node by their tag, whatever their indents: 3 3, 3 4 and 13 4 make one node
  // with a count of 3. Each end then writes its own record, and the third one empties the stack.
  stack = BeginReflowState(s, out, stack, blk::kP, kReflowFlow, 3, 4);
  stack = BeginReflowState(s, out, stack, blk::kP, kReflowFlow, 13, 4);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->sTagIndex, blk::kP);
  EXPECT_EQ(stack->lRepeats, 3);  // the three paragraphs on one another share a node
  stack = EndReflowState(s, out, EndReflowState(s, out, EndReflowState(s, out, stack)));
  EXPECT_EQ(stack, nullptr);
  EXPECT_EQ(records(out), (std::vector<std::string>{"cz FLOW P 3 3", "cz OFF EP 0 0", "cz FLOW P 3 3", "cz OFF XMP",
                                                     "cz ON XMP", "cz OFF EXMP 0 0", "cz OFF EXMP 0 0",
                                                     "cz FLOW P 3 4", "cz FLOW P 13 4", "cz OFF EP 0 0",
                                                     "cz OFF EP 0 0", "cz OFF EP 0 0"}));
}

// ---- registries ----

TEST_F(Pass1, IdentifiersRegisterOnceWhateverTheirCase) {
  // The number forms the mapped identifier, so 7 gives "L7". The identifier itself is kept in
  // capitals, which is why "FIG1" later collides with "Fig1" and stops the build with 5118.
  s.g.ulAutoIDNum = 7;
  s.g.pIDAnchor = AddIDTree(s, s.g.pIDAnchor, "Fig1", 4, "fig");
  EXPECT_STREQ(s.g.pIDAnchor->pMappedID, "L7");
  EXPECT_STREQ(s.g.pIDAnchor->pRefType, "FIG");
  EXPECT_STREQ(GetMappedID("fig1", s.g), "L7");
  EXPECT_STREQ(GetRealID("L7", s.g), "FIG1");
  EXPECT_EQ(GetRealID("L8", s.g), nullptr);
  EXPECT_EQ(convtest::abortCodeOf([&] { AddIDTree(s, s.g.pIDAnchor, "FIG1", 4, "FIG"); }), 5118);
  ASSERT_NE(log.find(-5118), nullptr);
  // This variant takes the mapped identifier from the caller instead of the counter. The kind is
  // put in capitals and cut to 10 characters.
  s.g.pIDAnchor = AddIDTree2(s, s.g.pIDAnchor, "x", 1, "M1", "averyverylongkind");
  EXPECT_STREQ(s.g.pIDAnchor->pRefType, "AVERYVERYL");
  // An array and not a literal, since RemoveBlanks changes the text in place. The length 3 covers
  // only "a b", so the blank at offset 3 stays.
  char text[] = "a b c";
  RemoveBlanks(text, 3);
  EXPECT_STREQ(text, "a_b c");
}

// Removing level 5, which is not on the stack, changes nothing. Level 1 is then taken from beneath
// level 2, so a highlight can end before one that began after it.
TEST_F(Pass1, HighlightStackRemovesOnlyActiveLevels) {
  HighlightNode* stack = AddHighlightTree(s.pool, nullptr, 1);
  stack = AddHighlightTree(s.pool, stack, 2);
  stack = DelHighlightTree(stack, 5);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->sHighlightLevel, 2);
  stack = DelHighlightTree(stack, 1);
  EXPECT_EQ(stack->pNextNode, nullptr);
}

// The revisions keep the order in which they were added, but the latest activation goes to the
// front. L1 is activated twice, once as "l1", and each removal takes only one of the two, so a
// nested revision does not end its outer one.
TEST_F(Pass1, RevisionsActivateByIdentifierAndEndOneActivationAtATime) {
  RevInfoNode* revs = AddRevInfoTree(s.pool, nullptr, "L1", 2, "|#", 2, nullptr, 0);
  revs = AddRevInfoTree(s.pool, revs, "L2", 2, "*", 1, "desc", 4);
  EXPECT_STREQ(revs->puzRevChar, "|");  // one character of the revision character
  ActiveRevNode* active = AddActiveRevTree(s.pool, nullptr, "l1", 2, revs);
  active = AddActiveRevTree(s.pool, active, "L1", 2, revs);
  active = AddActiveRevTree(s.pool, active, "L9", 2, revs);  // unknown: nothing changes
  active = AddActiveRevTree(s.pool, active, "L2", 2, revs);
  active = DelActiveRevTree(active, "L1", 2);
  ASSERT_NE(active, nullptr);
  EXPECT_STREQ(active->pRevInfoNode->puzRevID, "L2");
  ASSERT_NE(active->pNextNode, nullptr);  // the second activation of L1 is still there
  EXPECT_STREQ(active->pNextNode->pRevInfoNode->puzRevID, "L1");
  active = DelActiveRevTree(active, "L1", 2);
  EXPECT_EQ(active->pNextNode, nullptr);

  // A topic is compared only with the last one listed, so 3, 3, 4, 3 gives 3, 4, 3.
  RevTopicNode* topics = nullptr;
  for (int16_t n : {3, 3, 4, 3}) topics = AddRevTopicTree(s.pool, topics, n);
  std::vector<int> listed;
  for (const RevTopicNode* t = topics; t != nullptr; t = t->pNextNode) listed.push_back(t->sTopicNum);
  EXPECT_EQ(listed, (std::vector<int>{3, 4, 3}));  // no two equal neighbours
}

TEST_F(Pass1, HighlightBitsWithoutABitStopTheBuild) {
  EXPECT_EQ(convtest::abortCodeOf([&] { SetIBHighlight(s, 0, nullptr, 3, 5); }), 5330);
  // The end offset is exclusive: 3 to 5 is a run of 2 characters. Bold and italic together pick
  // font 3.
  FontNode* runs = SetIBHighlight(s, kIBBold | kIBItalic, nullptr, 3, 5);
  EXPECT_EQ(runs->sHighlightLevel, 3);
  EXPECT_EQ(runs->sLength, 2);
}

// A caption widens the line only when the book has a figure list to show it in: 30 characters then
// need 34. Before that topic is opened, the same caption leaves the width at 10.
TEST_F(Pass1, LineLengthCoversGeneratedTopics) {
  s.g.sMaxLineLen = 10;
  s.g.sMaxFigCaptionLen = 30;
  CheckLineLength(s);
  EXPECT_EQ(s.g.sMaxLineLen, 10);  // no figure list: its captions do not count
  heading(1);
  open("<FIGLIST>", 1, kTopicFigList, blk::kFiglist);
  open("<TIPAGE>", 1, kTopicTitle, blk::kTitle);
  CheckLineLength(s);
  EXPECT_EQ(s.g.sMaxLineLen, 34);
  s.g.pAttribInfo[15] = AddAttribInfoTree(s.pool, nullptr, std::string(30, 'n').c_str(), 30);
  s.g.pAttribInfo[16] = AddAttribInfoTree(s.pool, nullptr, "12", 2);
  CheckLineLength(s);
  EXPECT_EQ(s.g.sMaxLineLen, 37);  // the document number, its level and 5
}

TEST_F(Pass1, DebugStatisticsIgnoreNumbersOutsideTheirTables) {
  // Each kind is tried at a number that counts and at the next one above it: 70 and 71, 2 and 3,
  // 229 and 230. The outside numbers bring no message 5065; only an unknown kind, such as 3, does.
  for (auto [kind, number] : {std::pair{0, 70}, {0, 71}, {0, -1}, {1, 2}, {1, 3}, {2, 229}, {2, 230}, {2, 30000}})
    Q7DebugInfo(s, kind, number);
  const DebugInfo& info = *s.g.pDebugInfo;
  EXPECT_EQ(info.pAttribute[70], 1);
  EXPECT_EQ(info.pP2Verb[2], 1);
  EXPECT_EQ(info.pBIFTags[229], 1);
  EXPECT_EQ(log.count(5065), 0);
  Q7DebugInfo(s, 3, 0);
  EXPECT_EQ(log.count(5065), 1);
}

// ---- topic text ----

TEST_F(Pass1, TopicTextDropsTagsAndIndexTerms) {
  struct Case {
    const char* heading;
    const char* text;
  } cases[] = {
      {"Intro<I1>x</I1> text", "Intro text"},
      {"a <<> b", "a < b"},
      {"<HP2>bold</HP2> x", "bold x"},
      {"x<I2>y</I3>z", "xz"},
      {"a < b <notatag", "a < b <notatag"},
      {"<I1 ID='a>b'>t</I1>u", "u"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTopicText(c.heading, s), c.text) << c.heading;
}

// The heading "One" has the key "1.0", so a text reading "1.0" could be taken for it. This brings
// message 5364 but does not stop the build.
TEST_F(Pass1, TopicTextEqualToAKeyIsReported) {
  heading(1, ">One");
  ParseTopicText("1.0", s);
  ASSERT_NE(log.find(5364), nullptr);
}

// Every earlier topic whose key equals the text is reported, with its own
// key, in book order; the comparison follows the list as it is now: topics
// linked on by hand count, a list started again forgets the old keys.
TEST_F(Pass1, TopicTextIsComparedWithEveryEqualKeyInBookOrder) {
  heading(1, " NUMBER=ab>A");
  heading(1, " NUMBER=x>B");
  TopicNode* last = heading(1, " NUMBER=AB>C");
  // Returns the texts of the 5364 messages that this one call added, in the order they were
  // logged; other messages are passed over.
  const auto reported = [&] {
    const size_t from = log.size();
    ParseTopicText("Ab", s);
    std::vector<std::string> keys;
    for (size_t i = from; i < log.written.size(); ++i)
      if (log.written[i].number == 5364) keys.push_back(log.written[i].text);
    return keys;
  };
  EXPECT_EQ(reported(), (std::vector<std::string>{"ab", "AB"}));
  // This topic does not come from NewTopic, so a look-up filled only there would miss it.
  auto* linked = s.pool.make<TopicNode>();
  linked->puzTopicKey = s.pool.copy("aB");
  last->pNextTopic = linked;
  EXPECT_EQ(reported(), (std::vector<std::string>{"ab", "AB", "aB"}));
  // With the list emptied, the old topics must no longer match, even though their nodes are still
  // in the pool.
  s.g.pTopicAnchor = nullptr;
  EXPECT_EQ(reported(), std::vector<std::string>{});
  TopicNode* again = heading(1, " NUMBER=AB>D");
  EXPECT_EQ(s.g.pTopicAnchor, again);
  EXPECT_EQ(reported(), std::vector<std::string>{"AB"});
}

// ---- topics ----

TEST_F(Pass1, HeadingsAreNumberedByTheirPlace) {
  // The braces evaluate their calls from left to right, so the headings are opened in this order.
  // The second level starts afresh under each first-level heading, and a first-level key gets ".0"
  // behind its prefix: "1" becomes "1.0".
  TopicNode* t[] = {heading(1, ">A"), heading(2, ">B"), heading(2, ">C"), heading(1, ">D")};
  const char* prefixes[] = {"1", "1.1", "1.2", "2"};
  const char* keys[] = {"1.0", "1.1", "1.2", "2.0"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(t[i]->puzTopicPrefix, prefixes[i]);
    EXPECT_STREQ(t[i]->puzTopicKey, keys[i]);
    EXPECT_EQ(t[i]->sTopicNum, i + 1);
  }
  EXPECT_EQ(t[1]->pParent, t[0]);
  // pBackward leads to the sibling before, not to the topic opened last: D points to A, past B and
  // C. The actual level counts from 0, so a second-level heading has 1.
  EXPECT_EQ(t[2]->pBackward, t[1]);
  EXPECT_EQ(t[3]->pBackward, t[0]);
  EXPECT_EQ(t[2]->sActualTopicLevel, 1);
  EXPECT_STREQ(t[3]->puzTopicText, "D");
  EXPECT_EQ(records(out), (std::vector<std::string>{"chdlevel :H1", "chdlevel :H2", "chdlevel :H2", "chdlevel :H1"}));
}

// A contents topic takes no children: the level-2 heading stands beside it with no parent, though
// no level-1 heading came before.
TEST_F(Pass1, HeadingAfterContentsIsItsSibling) {
  TopicNode* toc = open("<TOC>", 1, kTopicToc, blk::kToc);
  TopicNode* h = heading(2, ">Deeper");
  EXPECT_EQ(h->pParent, nullptr);
  EXPECT_EQ(h->pBackward, toc);
  EXPECT_STREQ(toc->puzTopicPrefix, "CONTENTS");
  EXPECT_EQ(s.g.bForceTopic, 0);
}

// A heading without an ID gets a generated identifier. One with an ID gets the counter's mapped
// form, L1 here, from which GetRealID leads back to the name in the document. The blanks in NUMBER
// are dropped, so '3 . 4' gives "3.4".
TEST_F(Pass1, NumberAttributeAndIdentifiers) {
  TopicNode* first = heading(1, ">A");
  EXPECT_STREQ(first->puzTopicID, "HDRUNIQ0");
  s.g.ulAutoIDNum = 1;
  TopicNode* given = heading(2, " ID=intro NUMBER='3 . 4'>B");
  EXPECT_STREQ(given->puzTopicPrefix, "3.4");
  EXPECT_STREQ(given->puzTopicKey, "3.4");
  EXPECT_EQ(given->sSubTopicNum, 4);  // raised to the number the prefix gives at its depth
  EXPECT_STREQ(given->puzTopicID, "L1");
  EXPECT_STREQ(GetRealID(given->puzTopicID, s.g), "INTRO");
  EXPECT_STREQ(s.g.puzLastHdrId, "L1");
}

TEST_F(Pass1, SectionHeadingsComeFromTheLanguage) {
  TopicNode* abstract = open("<ABSTRACT>", 1, kTopicAbstract, blk::kAbstract);
  EXPECT_STREQ(abstract->puzTopicPrefix, "ABSTRACT");
  // Without a tag, the topic's record ends after "chdlevel " with no name, which the last check of
  // this test looks at.
  TopicNode* front = open("", 1, kTopicFront, -1);
  EXPECT_STREQ(front->puzTopicPrefix, "FRONT");
  EXPECT_STREQ(front->puzTopicText, "Front");
  std::string buffer = "Before ";
  // Kind 12 appends to what the buffer holds, while 175 replaces it.
  OutBifdocNLVString(buffer, s, 12);
  EXPECT_EQ(buffer, "Before Front");
  OutBifdocNLVString(buffer, s, 175);
  EXPECT_EQ(buffer, "Table of Contents");
  OutBifdocNLVString(buffer, s, 99);  // another kind leaves the buffer alone
  EXPECT_EQ(buffer, "Table of Contents");
  EXPECT_EQ(records(out).back(), "chdlevel ");
}

TEST_F(Pass1, LanguageHeadingsFollowTheBooksCodePage) {
  // The language is read from this slot at each call, so putting another text there changes the
  // headings that follow. A language without headings stops the build with 5096.
  s.g.pAttribInfo[2] = AddAttribInfoTree(s.pool, nullptr, "FRA", 3);
  std::string heading;
  OutBifdocNLVString(heading, s, kTopicToc);
  EXPECT_EQ(heading, "TABLE_DES_MATI\xD4RES");
  s.g.sCodePage = 437;
  OutBifdocNLVString(heading, s, kTopicToc);
  EXPECT_EQ(heading, "TABLE_DES_MATIERES");  // 437 has no capital E grave
  OutNLVString(heading, s, blk::kAbstract);
  EXPECT_EQ(heading, "R\x90SUM\x90");
  s.g.pAttribInfo[2] = AddAttribInfoTree(s.pool, nullptr, "XXX", 3);
  EXPECT_EQ(convtest::abortCodeOf([&] { OutNLVString(heading, s, 1); }), 5096);
}

// Topics opened without a tag all have the same heading, so their keys would be equal. The first
// keeps the plain key and the count starts at 2 with the second.
TEST_F(Pass1, ForcedFrontMatterTopicsGetDistinctKeys) {
  TopicNode* a = open("", 1, kTopicFront, -1);
  TopicNode* b = open("", 1, kTopicFront, -1);
  TopicNode* c = open("", 1, kTopicFront, -1);
  EXPECT_STREQ(a->puzTopicKey, "FRONT");
  EXPECT_STREQ(b->puzTopicKey, "FRONT 2");
  EXPECT_STREQ(c->puzTopicKey, "FRONT 3");
}

TEST_F(Pass1, OverlongHeadingIsCutToFitItsRecords) {
  TopicNode* t = heading(1, ">" + std::string(300, 'x'));
  // "ctoce " + "0 1 " + key "1.0" + " " + text must fit 255 characters.
  EXPECT_EQ(std::string(t->puzTopicText), std::string(255 - 12 - 3, 'x'));
  EXPECT_EQ(log.count(5377), 1);
  // The key "2.0" is as long as "1.0", so the limit is again 240, and a text of just that length
  // passes without a second message.
  heading(1, ">" + std::string(240, 'y'));  // fits as it is
  EXPECT_EQ(log.count(5377), 1);
}

// ---- footnotes ----

TEST_F(Pass1, FootnotesFollowTheirTopicsText) {
  s.io.fhOutFile = out;
  s.io.fhFntFile = std::tmpfile();
  for (const char* line : {"SRFTNF1", "   first note", "SRFTNF2", "   second note"})
    std::fprintf(s.io.fhFntFile, "%s\r\n", line);
  s.g.usLinesInTopic = 5;
  WriteFootNotes(s);
  EXPECT_EQ(s.io.fhFntFile, nullptr);
  // Only the two empty lines are added here, 5 + 2 = 7. The footnotes' own lines are not counted,
  // as this is done where they are written, which this test skips.
  EXPECT_EQ(s.g.usLinesInTopic, 7);
  EXPECT_EQ(records(out), (std::vector<std::string>{"", "", "SRFTNF1", "   first note", "SRFTNF2", "   second note"}));
  // The first call has closed the footnote file and cleared its handle, so a repeated call finds
  // nothing to append, not even the empty lines.
  WriteFootNotes(s);  // a topic without footnotes gets nothing
  EXPECT_EQ(records(out).size(), 6u);
}

TEST_F(Pass1, OpenFootnoteIsClosedAndAppended) {
  FILE* fn = std::tmpfile();
  // While a footnote is open the two handles are swapped: output goes to the footnote's file, and
  // fhFntFile keeps the book's text. The flag tells WriteFootNotes to swap them back before it
  // appends; otherwise it would copy the book's text into the footnote.
  s.io.fhOutFile = fn;  // the footnote's text is being written
  s.io.fhFntFile = out;
  s.g.bFootNoteActive = 1;
  std::fprintf(fn, "   open note\r\n");
  WriteFootNotes(s);
  EXPECT_EQ(s.io.fhOutFile, out);
  EXPECT_EQ(s.g.bFootNoteActive, 0);
  EXPECT_EQ(records(out), (std::vector<std::string>{"", "", "   open note"}));
}

}  // namespace
