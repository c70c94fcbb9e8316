// The header records, the topic records and pass 2's handling of each
// pass-1 record, checked against records worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pass1/attrib.h"
#include "convtest.h"
#include "header/header.h"
#include "pass2/pass2.h"
#include "workfiles/recordline.h"
#include "pass1/registries.h"
#include "topics/topicrecords.h"
#include "ground/words/unistr.h"
#include "qvx/msgnumbers.h"

using namespace qvx::conv;

namespace {

using Records = std::vector<std::string>;

// Fixture for tests that fill a ConverterState by hand, run one writer and compare its output
// record by record. A test sets attribute lists, topics and trees in s, queues pass-1 lines with
// input() if the writer reads any, then calls header(), build() or Pass2Line. Each collection of
// output empties the output file, so successive calls in one test see just their own records.
class Pass2 : public testing::Test {
 protected:
  void SetUp() override {
    BuildUniStrings(s);  // closes the string service again
    // A token of 0 means that no string service is open, which is how BuildUniStrings leaves it.
    // Opening without this check would overwrite a live token.
    if (s.lToken == 0) Scm_Sopen(200, 437, "ephu*.tab", &s.lToken);
    s.g.sCodePage = 850;
    s.g.sLevel = 12;
    // Both files are temporary ones, so that the writers work on real streams and nothing remains
    // on disk after TearDown closes them.
    s.io.fhOutFile = std::tmpfile();
    s.io.fhInFile = std::tmpfile();
  }
  void TearDown() override {
    std::fclose(s.io.fhOutFile);
    std::fclose(s.io.fhInFile);
    FreeUniStrings(s.uni);
  }

  // The records written so far, without their CR LF; the file starts anew.
  Records written() {
    FILE* file = s.io.fhOutFile;
    // Switching a stream from writing to reading needs a flush or a reposition in between; without
    // it the read that follows is undefined.
    std::fflush(file);
    std::rewind(file);
    Records lines;
    std::string line;
    for (int c; (c = std::getc(file)) != EOF;) {
      line += static_cast<char>(c);
      // A record ends at the pair CR LF alone. A lone LF or CR stays inside the record and shows
      // up as a mismatch in the test that compares it.
      if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
        lines.push_back(line.substr(0, line.size() - 2));
        line.clear();
      }
    }
    EXPECT_EQ(line, "") << "a record without its CR LF";
    std::fclose(file);
    // The handle in s.io changes here, so a FILE pointer taken before this call is dead
    // afterwards. TearDown closes whichever file is current at the end.
    s.io.fhOutFile = std::tmpfile();
    return lines;
  }

  // The pass-1 file that the topic writer reads on from.
  void input(const Records& lines) {
    // Writing starts at the current file position and the rewind puts the reader on the first
    // line, so give all the lines in one call before the writer runs.
    for (const std::string& line : lines) std::fputs((line + "\r\n").c_str(), s.io.fhInFile);
    std::fflush(s.io.fhInFile);
    std::rewind(s.io.fhInFile);
  }

  // Adds one value to an attribute list. The returned root is stored back, so the first call on an
  // empty list sets its anchor and later calls add further values in the order given, as the two
  // cstitle records of the fixed header show.
  void text(int list, const std::string& value) {
    s.g.pAttribInfo[list] =
        AddAttribInfoTree(s.pool, s.g.pAttribInfo[list], value.c_str(), static_cast<int>(value.size()));
  }

  // Appends a topic in book order: its parent and previous sibling as given.
  TopicNode* topic(int16_t type, int16_t level, const char* key, const char* title, TopicNode* parent = nullptr,
                   TopicNode* previous = nullptr, int16_t lines = 0, const char* id = nullptr) {
    // The node is linked to its parent and to its previous sibling, and the sibling gets its
    // forward link here. The parent itself is not changed, so children are found through the
    // pNextTopic chain and their pParent.
    auto* t = s.pool.make<TopicNode>();
    t->sTopicType = type;
    t->sTopicLevel = level;
    t->pParent = parent;
    t->pBackward = previous;
    if (previous != nullptr) previous->pForward = t;
    // Adds one for each ancestor, so a child of a top-level topic lies one deeper than its parent.
    // This is independent of sTopicLevel, which the caller chooses freely.
    for (TopicNode* p = parent; p != nullptr; p = p->pParent) ++t->sActualTopicLevel;
    t->sNumLines = lines;
    t->puzTopicKey = s.pool.copy(key);
    t->puzTopicText = s.pool.copy(title);
    // The counter moves on only when no identifier is given, so the first topic without one gets
    // HDRUNIQ0, the second HDRUNIQ1. The expected SRHDR records rely on that order of creation.
    t->puzTopicID = id != nullptr ? s.pool.copy(id) : s.pool.copy(("HDRUNIQ" + std::to_string(hdr++)).c_str());
    // Numbers run from 1 in order of creation and raise the book's topic count at the same time,
    // so the ctopicn values expected below depend on the order of the topic() calls.
    t->sTopicNum = static_cast<int16_t>(++s.g.usTopicCount);
    s.g.pTopicAnchor = AddTopicTree(s.g.pTopicAnchor, t);
    return t;
  }

  // Appends at the tail of the pNextTopic chain, which holds all topics in book order whatever
  // their level. The anchor changes only when the chain was empty.
  static TopicNode* AddTopicTree(TopicNode* anchor, TopicNode* node) {
    if (anchor == nullptr) return node;
    TopicNode* last = anchor;
    while (last->pNextTopic != nullptr) last = last->pNextTopic;
    last->pNextTopic = node;
    return anchor;
  }

  // BuildTopic takes a writable record, so the literal is copied into a string first. The result
  // holds whatever was written since the last call of written(), not just this topic's records.
  Records build(TopicNode* t, const char* heading) {
    std::string record = heading;
    BuildTopic(s, record.data(), t);
    return written();
  }

  Records header() {
    WriteHeader(s);
    return written();
  }

  // Members are built in the order declared and destroyed in reverse, so the log exists before the
  // converter state and outlives it.
  convtest::MessageLog log;
  convtest::StateScope scope;
  // Bound to the state that scope owns, so scope has to be declared before it.
  ConverterState& s = scope.state();
  int hdr = 0;
};

// ---- header ----

TEST_F(Pass2, HeaderOfAFixedSetOfHeadValues) {
  // Two values in list 13 join into one ctitle record with a blank between them, whereas the two
  // values in list 14 below give a cstitle record each.
  text(13, "Harbour <<>Tools");  // the head's escape of "<"
  text(13, "Handbook");
  text(14, "First");
  text(14, "Second");
  text(1, "(C) 2024");
  text(10, "Mira Lund");
  text(10, "Ola Berg");
  text(15, "HT-42");
  text(16, "3");
  text(3, "Preface matter");
  text(12, "boats");
  // The numbers after the strings are their lengths: 2 for "L7", 1 for "|", 13 for "Spring
  // update". They have to be kept in step when a text is changed.
  s.g.pRevInfoAnchor = AddRevInfoTree(s.pool, nullptr, "L7", 2, "|", 1, "Spring update", 13);
  s.g.pRevInfoAnchor->pRevTopicAnchor = AddRevTopicTree(s.pool, nullptr, 2);
  AddRevTopicTree(s.pool, s.g.pRevInfoAnchor->pRevTopicAnchor, 5);
  // The second revision has no topics. It still gets its crevdesc and c.rev records, but no crc
  // record.
  s.g.pRevInfoAnchor->pNextNode = AddRevInfoTree(s.pool, nullptr, "L8", 2, "*", 1, "Unused", 6);
  // The count is set directly with no topic in the chain, which shows that ctopics comes from this
  // field. A line length of 80 gives cmaxwidth=79, one less, while the length 0 of the next test
  // gives 0.
  s.g.usTopicCount = 12;
  s.g.sMaxLineLen = 80;

  Records expected = {
      "LENGL", "clanguage=ENGL", "ccecp=850", "cversion=1.2",
      "cbldvers=1.3.1 QUARN 2.3 Product Build date Wed Nov 26 15:09:43 2003", "csource=", "creflow=on",
      "ctitle=Harbour <Tools Handbook", "cstitle=First", "cstitle=Second", "ccopyright=(C) 2024", "csecurity=",
      "cresmat1=", "cresmat2=", "cresmat3=", "cdate=", "cauthor=Mira Lund", "cauthor=Ola Berg", "caline=",
      "cdocnum=HT-42-3", "cbasenum=HT-42", "cdoclevel=3", "cfront=Preface matter", "ccontents=CONTENTS",
      "cfigures=FIGURES", "ctables=TABLES", "cindex=INDEX", "cpicture=PICTURE", "cldrdots=NODOT"};
  for (const char* font : {"0 H0",       "H H1",   "I H2",     "J H3",          "K H4",    "L H5",
                           "M H6",       "_ UNDERSCORE", "1 HP1", "2 HP2",        "3 HP3",   "4 HP4",
                           "5 HP5",      "6 HP6",  "7 HP7",    "8 HP8",         "9 HP9",   "A APL",
                           "C CIT",      "B CAUTION", "F CAUTIONTEXT", "D DANGER", "O DANGERTEXT", "W WARNING",
                           "G WARNINGTEXT", "P PK", "Q PKDEF",  "V PV",          "Z PVDEF", "T TP",
                           "R RK",       "X XPH",  "E XMP",    "U MD",          "Y MDQUAL"})
    expected.push_back(std::string("cfontdef=") + font);
  for (const char* tail :
       {"csubject boats", "csumdelim=#", "cmargin=2", "crevdesc | Spring update", "crevdesc * Unused", "ctopics=12",
        "clrecl=255", "cmaxwidth=79", "crevisions", "crc | 2 5", "cerevisions", "c.rev L7 | Spring update",
        "c.rev L8 * Unused", "c.sp 1 p"})
    expected.push_back(tail);
  // The whole list is compared, so the order of the records counts as well as their text. Other
  // tests index into this order, for example ctitle at 7.
  EXPECT_EQ(header(), expected);
  EXPECT_EQ(log.size(), 0u);
}

TEST_F(Pass2, HeaderOfABookWithoutTopicsOrTexts) {
  const Records all = header();
  // Every list empty: bare records, no subjects, no revisions, width 0.
  for (const char* bare : {"ctitle=", "cstitle=", "ccopyright=", "csecurity=", "cdate=", "cauthor=", "caline=",
                           "cdocnum=", "cbasenum=", "cdoclevel=", "ctopics=0", "cmaxwidth=0"})
    EXPECT_EQ(std::count(all.begin(), all.end(), bare), 1) << bare;
  for (const std::string& r : all) {
    // rfind with position 0 can match only at the start of the string, so it gives 0 exactly when
    // the record begins with the word. The same idiom serves as a prefix test further down.
    EXPECT_NE(r.rfind("csubject", 0), 0u);
    EXPECT_NE(r.rfind("crevisions", 0), 0u);
    EXPECT_NE(r.rfind("crevdesc", 0), 0u);
  }
}

TEST_F(Pass2, TitleJoiningStopsAtItsLimit) {
  // A title is added while the record's length plus the title's length, without the joining blank,
  // is at most 254. With the blank the record then reaches 255 at most. In the second case the
  // last title "c" would still fit at 208, but joining ends at the first title that does not fit
  // and skips nothing.
  const std::string a(200, 'a');  // "ctitle=" + a: 207 characters
  struct Case {
    std::vector<std::string> titles;
    std::string record;
  } cases[] = {
      {{a, std::string(47, 'b'), "c"}, "ctitle=" + a + " " + std::string(47, 'b')},  // 207 + 47 = 254: fits
      {{a, std::string(48, 'b'), "c"}, "ctitle=" + a},                               // 255: stops there
      {{a, std::string(40, 'b'), std::string(10, 'c')}, "ctitle=" + a + " " + std::string(40, 'b')},
  };
  for (const Case& c : cases) {
    // text() adds to what the list holds, so each case has to start from an empty list.
    s.g.pAttribInfo[13] = nullptr;
    for (const std::string& t : c.titles) text(13, t);
    const Records all = header();
    EXPECT_EQ(all[7], c.record);
  }
}

TEST_F(Pass2, DocumentNumberWithAndWithoutLevel) {
  struct Case {
    const char* number;
    const char* level;
    Records records;
  } cases[] = {
      {"HT-42", nullptr, {"cdocnum=HT-42", "cbasenum=HT-42", "cdoclevel="}},
      {"HT-42", "B", {"cdocnum=HT-42-B", "cbasenum=HT-42", "cdoclevel=B"}},
      {nullptr, "B", {"cdocnum=", "cbasenum=", "cdoclevel=B"}},
  };
  for (const Case& c : cases) {
    // Both lists are emptied, since a case with a null number or level has to find no value left
    // over from the case before.
    s.g.pAttribInfo[15] = s.g.pAttribInfo[16] = nullptr;
    if (c.number) text(15, c.number);
    if (c.level) text(16, c.level);
    const Records all = header();
    // Places 17 to 19 hold cdocnum, cbasenum and cdoclevel as long as every earlier list has at
    // most one value, because an empty list still gives one bare record. A second subtitle or
    // author would shift them.
    EXPECT_EQ(Records(all.begin() + 17, all.begin() + 20), c.records);
  }
}

TEST_F(Pass2, RevisionOfAHundredTopicsSpreadsOverSeveralRecords) {
  s.g.pRevInfoAnchor = AddRevInfoTree(s.pool, nullptr, "L1", 2, "#", 1, "big", 3);
  // A reference to the anchor itself, so that each new root returned by AddRevTopicTree is stored
  // in the revision node.
  RevTopicNode*& topics = s.g.pRevInfoAnchor->pRevTopicAnchor;
  // A hundred numbers of four digits with a blank before each take 500 characters, which cannot
  // fit into one record of 255.
  for (int16_t n = 1000; n < 1100; ++n) topics = AddRevTopicTree(s.pool, topics, n);
  std::string numbers;
  int records = 0;
  for (const std::string& r : header()) {
    if (r.rfind("crc ", 0) != 0) continue;
    ++records;
    EXPECT_LE(r.size(), 255u);
    ASSERT_EQ(r.rfind("crc # ", 0), 0u) << r;
    // Cuts off "crc #" but keeps the blank before the first number, so that the pieces join to one
    // evenly spaced list.
    numbers += r.substr(5);
  }
  EXPECT_GT(records, 1);
  std::string all;
  for (int n = 1000; n < 1100; ++n) all += " " + std::to_string(n);
  // Equality shows that no number is lost, repeated, out of order or split at the end of a record.
  // A number split in two would bring in an extra blank.
  EXPECT_EQ(numbers, all);
}

TEST_F(Pass2, OverlongHeaderValuesAreCutWithAMessage) {
  text(13, std::string(300, 't'));
  text(1, std::string(600, 'c'));
  text(10, std::string(270, 'a'));
  const std::string longDesc(300, 'd');
  s.g.pRevInfoAnchor = AddRevInfoTree(s.pool, nullptr, "L1", 2, "|", 1, longDesc.c_str(), 300);
  const Records all = header();
  for (const std::string& r : all) EXPECT_LE(r.size(), 255u);
  // The record name counts towards the 255 characters: "ctitle=" takes 7 and leaves 248,
  // "cauthor=" takes 8 and leaves 247, while "ccopyright=", "crevdesc | " and "c.rev L1 | " take
  // 11 each and leave 244.
  EXPECT_EQ(all[7], "ctitle=" + std::string(248, 't'));
  EXPECT_EQ(all[9], "ccopyright=" + std::string(244, 'c'));
  EXPECT_EQ(all[15], "cauthor=" + std::string(247, 'a'));
  EXPECT_NE(std::find(all.begin(), all.end(), "crevdesc | " + std::string(244, 'd')), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "c.rev L1 | " + std::string(244, 'd')), all.end());
  // One message for each record cut. The revision text is cut twice, in crevdesc and in c.rev,
  // which makes five from four values. The title comes first because its record is written first.
  ASSERT_EQ(log.count(qvx::msgno::kValueOfHeaderRecordIsTooLongFor), 5);
  EXPECT_EQ(log.find(qvx::msgno::kValueOfHeaderRecordIsTooLongFor)->text.rfind("ctitle=", 0), 0u);
}

TEST_F(Pass2, UnknownLanguageEndsTheConversion) {
  text(2, "XYZ");
  // An empty list 2 gives ENGL, as the fixed header shows, but a language given and not known
  // aborts with code 5096 instead of falling back to it.
  EXPECT_EQ(convtest::abortCodeOf([&] { WriteHeader(s); }), 5096);
}

TEST(Numbers, Dec2UniAndUni2Dec) {
  convtest::MessageLog log;
  convtest::StateScope scope;
  BuildUniStrings(scope.state());
  const Q7UniStrings& uni = scope.state().uni;
  for (const auto& [n, digits] : std::vector<std::pair<uint32_t, std::string>>{
           {0, "0"}, {7, "7"}, {305, "305"}, {65535, "65535"}, {4294967295u, "4294967295"}}) {
    // Starts with a character already in place to show that Dec2Uni appends and does not replace.
    std::string out = "x";
    Dec2Uni(out, n, uni);
    EXPECT_EQ(out, "x" + digits);
  }
  FreeUniStrings(scope.state().uni);
  // The count decides how much is read, not the end of the string: "305" with 2 gives 30. A
  // character that is no digit makes the whole value 0, which covers "12a", "-1" and "12" with 3,
  // where the third character is the terminator.
  struct Case {
    const char* text;
    int16_t count;
    uint32_t value;
  } cases[] = {{"305", 3, 305}, {"305", 2, 30}, {"12a", 3, 0}, {"65535", 5, 65535}, {"", 0, 0},
               {"12", 3, 0},    {"-1", 2, 0},   {"007", 3, 7}};
  for (const Case& c : cases) EXPECT_EQ(Uni2Dec(MessageSink{}, c.text, c.count), c.value) << c.text;
  // The reading side stops at 65535 although Dec2Uni writes full 32-bit values. A larger number
  // aborts with 5022, and twenty digits do so too instead of wrapping round to a small value.
  EXPECT_EQ(convtest::abortCodeOf([] { Uni2Dec(MessageSink{}, "65536", 5); }), 5022);
  EXPECT_EQ(convtest::abortCodeOf([] { Uni2Dec(MessageSink{}, "99999999999999999999", 20); }), 5022);
}

// ---- topic records ----

TEST_F(Pass2, MenuComesBeforeTheFirstChildAndListsAllSiblings) {
  TopicNode* t1 = topic(kTopicHeading, 1, "1", "One", nullptr, nullptr, 3);
  TopicNode* a = topic(kTopicHeading, 2, "1.1", "A", t1);
  TopicNode* b = topic(kTopicHeading, 2, "1.2", "B", t1, a, 2);
  TopicNode* c = topic(kTopicHeading, 2, "1.3", "C", t1, b, 1);
  topic(kTopicHeading, 1, "2", "Two", nullptr, t1, 1);

  // A is the first child, so the menu of all three siblings precedes its own records. A has
  // sNumLines 0, yet its summary counts 1 and its records end with a blank one.
  EXPECT_EQ(build(a, "chdlevel :H2"),
            (Records{" ", "cmenu", "cmitem 1.1 A", "cmitem 1.2 B", "cmitem 1.3 C", "cemenu", "SH1.1", "ctopicn 2",
                     "cparent 1", "cforwardlevel 1.2", "cbacklevel ", "csummary 1 0 1", "chdlevel :H2",
                     "SRHDRHDRUNIQ1", "ST  A", " "}));
  // B has a sibling before it, so its records start straight with SH1.2. Its forward and back
  // levels name the keys of its siblings, not those of its parent or of the next chapter.
  EXPECT_EQ(build(b, "chdlevel :H2"),
            (Records{"SH1.2", "ctopicn 3", "cparent 1", "cforwardlevel 1.3", "cbacklevel 1.1", "csummary 2 0 2",
                     "chdlevel :H2", "SRHDRHDRUNIQ2", "ST  B"}));
  // A top-level topic gets no menu; its first child raises its count by one.
  EXPECT_EQ(build(t1, "chdlevel :H1"),
            (Records{"SH1", "ctopicn 1", "cparent ", "cforwardlevel 2", "cbacklevel ", "csummary 4 3 4",
                     "chdlevel :H1", "SRHDRHDRUNIQ0", "ST  One", "c.sp 1 p"}));
  // Looking at the first record is enough here, since a menu would put its blank record in front
  // of the SH record.
  EXPECT_EQ(build(c, "chdlevel :H2")[0], "SH1.3");
}

TEST_F(Pass2, TargetOfATopicCarriesTheRealFormOfItsIdentifier) {
  s.g.pIDAnchor = AddIDTree(s, s.g.pIDAnchor, "Intro", 5, "HDR");  // mapped form "L0"
  // The topic carries the mapped form as its identifier, and the writer finds the real form
  // through the identifier tree. That is in capitals, INTRO, although it was entered as "Intro".
  TopicNode* known = topic(kTopicHeading, 1, "1", "Intro", nullptr, nullptr, 1, s.g.pIDAnchor->pMappedID);
  TopicNode* unknown = topic(kTopicHeading, 1, "2", "Other", nullptr, known, 1, "odd1");
  // Without a menu a heading topic starts with SH, ctopicn, cparent, cforwardlevel, cbacklevel,
  // csummary and the heading, so its target record stands at 7.
  EXPECT_EQ(build(known, "chdlevel :H1")[7], "SRHDRINTRO");
  EXPECT_EQ(build(unknown, "chdlevel :H1")[7], "SRHDRodd1");  // unchanged, not in capitals
}

TEST_F(Pass2, FrontMatterHasNoHeadingRecordAndSpaceFollowsATopLevelTopic) {
  TopicNode* front = topic(kTopicFront, 1, "FRONT", "Front", nullptr, nullptr, 2);
  topic(kTopicHeading, 0, "1", "Next", nullptr, front, 0);
  front->sActualTopicLevel = 0;
  // No chdlevel record stands between csummary and SRHDR, so the target of this topic is at 6 and
  // not at 7.
  EXPECT_EQ(build(front, "chdlevel "), (Records{"SHFRONT", "ctopicn 1", "cparent ", "cforwardlevel 1",
                                               "cbacklevel ", "csummary 2 0 2", "SRHDRHDRUNIQ0", "ST  Front",
                                               "c.sp 1 p"}));
}

TEST_F(Pass2, SummaryRecordOfEachKind) {
  TopicNode* toc = topic(kTopicToc, 1, "CONTENTS", "Contents", nullptr, nullptr, 2);
  TopicNode* figs = topic(kTopicFigList, 1, "FIGURES", "Figures", nullptr, toc, 1);
  TopicNode* title = topic(kTopicTitle, 1, "TITLE", "Title", nullptr, figs, 5);
  TopicNode* index = topic(kTopicIndex, 0, "INDEX", "Index", nullptr, title, 7);
  TopicNode* empty = topic(kTopicHeading, 1, "1", "Empty", nullptr, index, 0);
  s.g.pFigAnchor = AddFigTree(s.pool, nullptr, "FIGF1", "One");
  AddFigTree(s.pool, s.g.pFigAnchor, "FIGF2", "Two");
  text(13, "Book");           // 1 + 1
  text(11, "May");            // 1 + 1
  text(0, "Secret");          // 1 + 1
  s.g.puzTitleComment = s.pool.copy("Draft");  // 2
  struct Case {
    TopicNode* topic;
    // Contents count one line for each of the five topics, itself included, plus their own 2
    // lines. The figure list counts its two figures plus 1. The title page counts 2 for each of
    // its four texts and ignores its own 5 lines, the index gives 0 in spite of its 7, and an
    // empty heading counts as 1.
    int lines;
  } cases[] = {{toc, 5 + 2}, {figs, 2 + 1}, {title, 8}, {index, 0}, {empty, 1}};
  for (const Case& c : cases) EXPECT_EQ(summaryLines(s, *c.topic), c.lines) << c.topic->puzTopicKey;
}

TEST_F(Pass2, ContentsBodyBetweenItsReflowRecords) {
  TopicNode* toc = topic(kTopicToc, 1, "CONTENTS", "Contents");
  TopicNode* h1 = topic(kTopicHeading, 1, "1", "Intro", nullptr, toc, 4);
  topic(kTopicHeading, 2, "1.1", "Setting up", h1, nullptr, 2);
  // The opening reflow record goes in front of the generated entries and the closing one after
  // them. The book line that follows is not taken into this topic.
  input({"cz OFF TOC", "cz OFF ETOC 0 0", "   next line"});
  const Records all = build(toc, "chdlevel :TOC");
  // Skips the nine opening records, SH to ST, so that the body starts with the copied reflow
  // record.
  const Records body(all.begin() + 9, all.end());
  // The two numbers of a ctoce record match the topic's depth below its ancestors and its
  // sTopicLevel: "Setting up" has one parent and level 2, hence 1 2.
  EXPECT_EQ(body, (Records{"cz OFF TOC", "ctocdef=0 1 0 2", "ctocdef=1 1 0 2", "ctocdef=2 0 0", "ctocdef=3 0 2",
                           "ctocdef=4 0 4", "ctocdef=5 0 6", "ctocdef=6 0 8", "ctoce 0 1 CONTENTS Contents",
                           "ctoce 0 1 1 Intro", "ctoce 1 2 1.1 Setting up", "cz OFF ETOC 0 0"}));
  EXPECT_EQ(all[5], "csummary 3 0 3");
}

TEST_F(Pass2, GeneratedFigureAndTableLists) {
  TopicNode* figs = topic(kTopicFigList, 1, "FIGURES", "Figures");
  TopicNode* tables = topic(kTopicTList, 1, "TABLES", "Tables", nullptr, figs);
  s.g.pFigAnchor = AddFigTree(s.pool, nullptr, "FIGFIG1", "The winch");
  AddFigTree(s.pool, s.g.pFigAnchor, "FIGUNIQ0", "A cleat");
  s.g.pTblAnchor = AddFigTree(s.pool, nullptr, "TBLTBL1", "Parts in the box");
  // Both lists read from the same file one after the other, so the figure list has to stop after
  // its closing record for the table list to find its own. The builds below have to keep this
  // order.
  input({"cz OFF FIGLIST", "cz OFF EFIGLIST 0 0", "cz OFF TLIST", "cz OFF ETLIST 0 0"});
  Records all = build(figs, "chdlevel :FIGLIST");
  // Each caption gives a cselect record with its start column and length, then the text indented
  // by 4: "The winch" has 9 characters, hence 4 9. The key is the link's target as it stands.
  EXPECT_EQ(Records(all.begin() + 8, all.end()),
            (Records{"ST  Figures", "c.sp 1 p", "cz OFF FIGLIST", "cselect 4 9 FIGFIG1", "    The winch", "cselect 4 7 FIGUNIQ0",
                     "    A cleat", "cz OFF EFIGLIST 0 0"}));
  all = build(tables, "chdlevel :TLIST");
  EXPECT_EQ(Records(all.begin() + 8, all.end()),
            (Records{"ST  Tables", "cz OFF TLIST", "cselect 4 16 TBLTBL1", "    Parts in the box",
                     "cz OFF ETLIST 0 0"}));
}

TEST_F(Pass2, TitlePageBody) {
  TopicNode* title = topic(kTopicTitle, 1, "TITLE", "Harbour");
  text(13, "Harbour <<>Tools");
  text(15, "HT-1");
  text(16, "2");
  text(11, "May");
  text(9, "Quay 4");
  text(0, "Internal");
  text(0, "Ignored");
  s.g.puzTitleComment = s.pool.copy("Draft");
  input({"cz OFF TIPAGE", "   a line of the title page"});
  const Records all = build(title, "chdlevel :TITLE");
  // The cfont record marks each word of the title by start and length: "Harbour" at 3 for 7, then
  // "<Tools" at 11 for 6, measured after the escape is resolved. Of the two values in list 0 only
  // the first is written.
  EXPECT_EQ(Records(all.begin() + 8, all.end()),
            (Records{"ST  Harbour", "cz OFF TIPAGE", "cfont 3 7 2 11 6 2 ", "   Harbour <Tools", "   ", "   HT-1-2",
                     "   ", "   May", "   ", "   Quay 4", "   ", "   ", "   Draft", "   ", "   Internal"}));
  // The twelve lines are the records after cfont, blank ones included: two for each of the six
  // texts.
  EXPECT_EQ(all[5], "csummary 12 0 12");
  // The title page's own lines stay in the pass-1 file for pass 2.
  char line[300];
  ASSERT_GT(GetLine(s, line, 255, s.io.fhInFile), 0);
  EXPECT_STREQ(line, "   a line of the title page");
}

TEST_F(Pass2, LongTitleLinesAreCutToTheRecordLength) {
  TopicNode* title = topic(kTopicTitle, 1, "TITLE", "T");
  text(13, std::string(140, 'w') + " " + std::string(159, 'v'));
  const Records all = build(title, "chdlevel :TITLE");
  for (const std::string& r : all) EXPECT_LE(r.size(), 255u);
  EXPECT_EQ(log.count(5377), 1);
  // The line is 3 blanks, 140 characters, a blank and 159 more. The second word starts at 144, so
  // 111 of its characters fit up to 255, and its font range is shortened to match the text that is
  // left.
  EXPECT_NE(std::find(all.begin(), all.end(), "cfont 3 140 2 144 111 2 "), all.end());
}

TEST_F(Pass2, GeneratedTopicCopiesOnlyAReflowRecord) {
  TopicNode* toc = topic(kTopicToc, 1, "CONTENTS", "Contents");
  // The first line waiting is a topic mark and no reflow record, so the contents start at once
  // with ctocdef and the mark is still the next line read.
  input({"chdlevel :H1", "cz OFF ETOC 0 0"});
  const Records all = build(toc, "chdlevel :TOC");
  EXPECT_EQ(all[9], "ctocdef=0 1 0 2");  // the topic mark stays for pass 2
  char line[300];
  ASSERT_GT(GetLine(s, line, 255, s.io.fhInFile), 0);
  EXPECT_STREQ(line, "chdlevel :H1");
}

TEST_F(Pass2, QuickBuildWritesTheReflowRecordsOfGeneratedTopicsAndNoLinks) {
  Q7BookInfo info{};
  info.bQuickBuild = 1;
  s.info = &info;
  // Stands in the pass-1 file to show that a quick build makes the reflow records itself and
  // copies none from the file.
  input({"SHOULD NOT BE COPIED"});
  // With a figure in the tree a full build would write a cselect record for it, so the check for
  // missing links below has something to catch.
  s.g.pFigAnchor = AddFigTree(s.pool, nullptr, "FIGFIG1", "The winch");
  struct Case {
    int16_t type;
    const char* open;
    const char* close;
  } cases[] = {{kTopicToc, "cz OFF TOC", "cz OFF ETOC 0 0"},
               {kTopicFigList, "cz OFF FIGLIST", "cz OFF EFIGLIST 0 0"},
               {kTopicTList, "cz OFF TLIST", "cz OFF ETLIST 0 0"},
               {kTopicTitle, "cz OFF TIPAGE", "cz OFF ETIPAGE 0 0"},
               {kTopicIndex, "cz OFF INDEX", "cz OFF EINDEX 0 0"}};
  TopicNode* previous = nullptr;
  for (const Case& c : cases) {
    // Each topic is chained to the one of the case before, and its key is made from the type
    // number so that the keys differ.
    previous = topic(c.type, 1, ("K" + std::to_string(c.type)).c_str(), "T", nullptr, previous, 0);
    const Records all = build(previous, "chdlevel :X");
    const auto open = std::find(all.begin(), all.end(), c.open);
    ASSERT_NE(open, all.end()) << c.open;
    EXPECT_EQ(all.back(), c.close);
    for (const std::string& r : all) {
      EXPECT_NE(r, "SHOULD NOT BE COPIED");
      // No text is written, so nothing may link to a caption's block.
      EXPECT_NE(r.rfind("cselect", 0), 0u) << r;
    }
  }
  // info lives in this function, while the state lives until the fixture is destroyed, so the
  // pointer must not remain set.
  s.info = nullptr;
}

// ---- pass 2 ----

TEST_F(Pass2, EachPass1RecordBecomesItsInterchangeRecords) {
  s.g.pIDAnchor = AddIDTree(s, s.g.pIDAnchor, "setup", 5, "HDR");  // mapped "L0"
  s.g.pIDAnchor = AddIDTree(s, s.g.pIDAnchor, "tbl1", 4, "TBL");
  s.g.pIDAnchor = AddIDTree(s, s.g.pIDAnchor, "s1", 2, "SPT");
  // The spot S1 knows the nearest heading, table, figure and footnote. The heading is given in its
  // mapped form L0, which has to come out as SETUP. S2 knows just a heading and S3 nothing, so a
  // reference of a kind they lack falls back to the spot itself.
  s.g.pISpotAnchor = AddISpotTree(s.pool, nullptr, "S1", "L2", "L0", "TBL1", "FIGF1", "FTNUNIQ0");
  s.g.pISpotAnchor = AddISpotTree(s.pool, s.g.pISpotAnchor, "S2", "L3", "HDRUNIQ3", nullptr, nullptr, nullptr);
  s.g.pISpotAnchor = AddISpotTree(s.pool, s.g.pISpotAnchor, "S3", "L4", nullptr, nullptr, nullptr, nullptr);
  // The cases show two different outcomes for a name not found: an unknown cross-reference stays
  // as it is and gives a message, while an unknown spot reference gives a message and no record.
  // Names match in any case, and "xr'setup" keeps the spelling of the reference.
  struct Case {
    const char* in;
    Records out;
    int message;  // a message the record gives, or 0
  } cases[] = {
      {"cselect 3 5 XREF'SETUP", {"cselect 3 5 HDRSETUP"}, 0},
      {"cselect 3 5 xr'setup", {"cselect 3 5 HDRsetup"}, 0},
      {"cselect 3 5 XREF'TBL1", {"cselect 3 5 TBLTBL1"}, 0},
      {"cselect 3 5 XREF'NOPE", {"cselect 3 5 XREF'NOPE"}, qvx::msgno::kCrossReferenceNamesIdentifierWhichBookDoesNot},
      {"cselect 3 5 HDR'SETUP", {"cselect 3 5 HDRSETUP"}, 0},
      {"cselect 3 5 'SETUP", {"cselect 3 5 SETUP"}, 0},  // no kind before the apostrophe: not a cross-reference
      {"cselect 3 5 XREFS'SETUP", {"cselect 3 5 XREFSSETUP"}, 0},
      {"cselect 3 5 LNK <BOOK> <> <>", {"cselect 3 5 LNK <BOOK> <> <>"}, 0},
      {"sselect 3 5 HDR 'S1", {"cselect 3 5 HDRSETUP"}, 0},  // the heading's real form, as its target has it
      {"sselect 3 5 hdr 'S2", {"cselect 3 5 HDRHDRUNIQ3"}, 0},
      {"sselect 3 5 TBL 'S1", {"cselect 3 5 TBLTBL1"}, 0},
      {"sselect 3 5 TBL 'S2", {"cselect 3 5 SPTS2"}, 0},  // no table before the spot
      {"sselect 3 5 FIG 'S1", {"cselect 3 5 FIGFIGF1"}, 0},
      {"sselect 3 5 FTN 'S1", {"cselect 3 5 FTNFTNUNIQ0"}, 0},
      {"sselect 3 5 SPT 's1", {"cselect 3 5 SPTS1"}, 0},
      {"sselect 3 5 FIG 'S3", {"cselect 3 5 SPTS3"}, 0},
      {"sselect 3 5 ODD 'S1", {"cselect 3 5 SPTS1"}, 0},
      {"sselect 3 5 HDR 'NOPE", {}, qvx::msgno::kSpotReferenceNamesSpotWhichBookDoesNot},
      {"sselect 3 5", {}, qvx::msgno::kSpotReferenceNamesSpotWhichBookDoesNot},
      {" cselect 3 5 XREF'SETUP", {" cselect 3 5 XREF'SETUP"}, 0},
      {" sselect 3 5 HDR 'S1", {" sselect 3 5 HDR 'S1"}, 0},
      {"   A book line", {"   A book line"}, 0},
      {"", {""}, 0},
      {"SRHDRSETUP", {"SRHDRSETUP"}, 0},
      {"chdlevel :H1", {"chdlevel :H1"}, 0},  // no topic left: the record stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // The log grows over all cases, so messages are counted from this point on and each case
    // answers just for its own.
    const size_t before = log.size();
    // Pass2Line takes a writable line, so it gets a copy and not the literal.
    std::string line = c.in;
    Pass2Line(s, line.data());
    EXPECT_EQ(written(), c.out);
    if (c.message != 0) {
      ASSERT_EQ(log.count(c.message, before), 1);
    } else {
      EXPECT_EQ(log.size(), before);
    }
  }
}

// The records pass 2 may copy without reading: those that begin with no
// pass-2 word in any case, a word's letters alone not being enough. Each is
// asked as it stands in the pass-1 file, followed by its CR LF, and one
// that passes is written by Pass2Line as it stands.
TEST_F(Pass2, RecordsThatBeginWithNoPass2WordGoOnAsTheyStand) {
  const struct {
    const char* record;
    bool unchanged;
  } cases[] = {
      {"   A book line", true},       {"", true},
      {"cz FLOW P 3 3", true},        {"SRHDRSETUP", true},
      {"c", true},                    {"chdlevel", true},  // the word ends with its blank
      {" cselect 3 5 XREF'X", true},  {"cselected", true},
      {"chdlevel :H1", false},        {"CHDLEVEL :H1", false},
      {"cselect 3 5 LNK <BOOK>", false}, {"CSelect 3 5 HDR'X", false},
      {"sselect 3 5 HDR 'S1", false}, {"cselect ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    const std::string inFile = std::string(c.record) + "\r\n";
    // The length leaves out the CR LF that follows in the buffer. An empty record therefore begins
    // with the CR, and "chdlevel" is followed by one where the word needs its blank.
    EXPECT_EQ(Pass2Unchanged(s, inFile.data(), std::strlen(c.record)), c.unchanged);
    // For records that pass, Pass2Line has to write the same text, otherwise copying them without
    // reading would change the book.
    if (!c.unchanged) continue;
    std::string line = c.record;
    Pass2Line(s, line.data());
    EXPECT_EQ(written(), Records{c.record});
  }
}

TEST_F(Pass2, TopicMarkWritesTheCurrentTopicAndMovesOn) {
  TopicNode* first = topic(kTopicHeading, 1, "1", "One", nullptr, nullptr, 1);
  topic(kTopicHeading, 1, "2", "Two", nullptr, first, 1);
  // topic() builds the chain but leaves the current topic unset, and a topic mark is written out
  // as a plain record while there is none.
  s.g.pCurrentTopic = s.g.pTopicAnchor;
  std::string line = "CHDLEVEL :H1";
  Pass2Line(s, line.data());
  // The mark is recognised in capitals too, and the topic's records take its place.
  EXPECT_EQ(written()[0], "SH1");
  line = "chdlevel :H1";
  Pass2Line(s, line.data());
  const Records second = written();
  EXPECT_EQ(second[0], "SH2");
  EXPECT_EQ(second[6], "chdlevel :H1");
  // After the last topic the pointer runs off the chain to null, so a further mark would find no
  // topic to write.
  EXPECT_EQ(s.g.pCurrentTopic, nullptr);
}

TEST(Pass2Words, IsXrefWantsAPrefixOfAtLeastOneCharacter) {
  struct Case {
    const char* record;
    bool found;
    int start;
  } cases[] = {{"cselect 1 2 XREF'A", true, 12}, {"cselect 1 2 x'A", true, 12},  {"cselect 1 2 'A", false, 0},
               {"cselect 1 2 XREFX'A", false, 0}, {"cselect 1 2 HDR'A", false, 0}, {"'A", false, 0},
               {"c 1 XR'A B XREF'C", true, 11}};
  for (const Case& c : cases) {
    int start = 0, end = 0;
    EXPECT_EQ(isXREF(c.record, start, end), c.found) << c.record;
    // The start has a meaning only after a match, so it is not compared for the other records.
    if (c.found) {
      EXPECT_EQ(start, c.start) << c.record;
    }
  }
}

}  // namespace
