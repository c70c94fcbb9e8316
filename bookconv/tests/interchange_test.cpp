// Interchange files that the converter writes, read by a reader of their
// own that knows only docs/interchange-file.md: every line obeys the page,
// every topic that a record names exists, and so does every target of a
// reference.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pass1/attrib.h"
#include "convtest.h"
#include "header/header.h"
#include "pass2/pass2.h"
#include "workfiles/recordline.h"
#include "pass1/registries.h"
#include "pass1/topics.h"
#include "ground/words/vocab.h"
#include "qvx/msgnumbers.h"

namespace {

using Strings = std::vector<std::string>;

// Checks interchange files with a reader that shares no code with the converter. The reader splits
// the bytes into records, walks header, topics, menus and body records in file order, and notes
// every name of a topic or target; these are looked up only at the end, since a record may name
// something that comes later. The tests first break a good file to see that the reader notices,
// then run it over a hand-made pass-1 file, the sample book and small books. The small books are
// also compared with golden records.
bool begins(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// A reader of the interchange file as the page describes it; collects every
// way in which a file breaks the page.
class InterchangeReader {
 public:
  explicit InterchangeReader(const std::string& bytes) {
    split(bytes);
    // Header and body are read only when splitting found nothing wrong, so the later steps can
    // rely on whole records without CR, LF or zero bytes.
    if (problems.empty()) read();
  }

  Strings problems;
  Strings records;
  std::set<std::string> keys;     // of the SH records
  // SRHDRA is kept as "HDRA", the same form as the operand of "cselect 0 4 HDRA", so the two can
  // be compared directly.
  std::set<std::string> targets;  // what follows "SR"
  int topics = 0;

 private:
  // The index counts from 0 and the message from 1. It must belong to an existing record, which is
  // why expect words the end of the file separately.
  void fail(size_t at, const std::string& what) {
    problems.push_back("record " + std::to_string(at + 1) + ": " + what + " [" + records[at].substr(0, 60) + "]");
  }

  void split(const std::string& bytes) {
    size_t start = 0;
    while (start < bytes.size()) {
      const size_t lf = bytes.find('\n', start);
      // An LF right at the start of a record has no CR of its own before it. Testing that first
      // also keeps lf - 1 from wrapping round at byte 0. An empty record is valid: its CR is at
      // start and its LF one further.
      if (lf == std::string::npos || lf == start || bytes[lf - 1] != '\r') {
        problems.push_back("a record not ended by CR LF after byte " + std::to_string(start));
        return;
      }
      // The length leaves out the CR: for "ab\r\n" at 0 the LF is at 3, and 3 - 1 - 0 gives the
      // two characters.
      records.push_back(bytes.substr(start, lf - 1 - start));
      start = lf + 1;
    }
    if (records.size() > 500000) problems.push_back("more than 500000 records");
    for (size_t i = 0; i < records.size(); ++i) {
      const std::string& r = records[i];
      if (r.size() > 255) fail(i, "longer than 255 characters");
      for (size_t k = 0; k < r.size(); ++k) {
        const char c = r[k];
        if (c == '\0' || c == '\r' || c == '\n') fail(i, "a zero byte, CR or LF inside");
        // The test of k + 1 comes first, so a 0x16 at the very end of a record is reported without
        // reading past it.
        if (c == '\x16' && (k + 1 >= r.size() || r[k + 1] != ' ')) fail(i, "0x16 not before a blank");
      }
    }
  }

  // ---- header ----
  size_t at_ = 0;
  // Looks at the current record without moving on. Past the end it gives a text that starts with
  // 0x01, which no expected form begins with, so loops that test the head of next() stop there.
  const std::string& next() {
    static const std::string none = "\x01(end of file)";
    return at_ < records.size() ? records[at_] : none;
  }
  void expect(const std::regex& form, const char* what) {
    // The whole record has to match, not just its beginning. On success the position moves on, so
    // callers find the record just accepted at at_ - 1.
    if (!std::regex_match(next(), form)) {
      if (at_ < records.size()) fail(at_, std::string("expected ") + what);
      else problems.push_back(std::string("file ends before ") + what);
      // The exception leaves the header or topic being read, because what follows in a fixed order
      // cannot be judged once one record is out of place.
      throw std::runtime_error("header");
    }
    ++at_;
  }
  // Puts a backslash before each character that has a meaning in a regular expression, so that
  // "cmargin=2" or "c.sp 1 p" matches only itself. Without it the dot in "c.sp" would accept any
  // character.
  void expectExact(const std::string& record) { expect(std::regex(std::regex_replace(record, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)")), record.c_str()); }
  // One or more records of the head, or any number with min 0.
  void expectRun(const std::string& head, size_t min) {
    size_t n = 0;
    while (at_ < records.size() && begins(records[at_], head)) ++at_, ++n;
    // A min of 0 makes the records optional, as for "csubject "; a min of 1 asks for at least one.
    if (n < min) {
      if (at_ < records.size()) fail(at_, "expected " + head);
      throw std::runtime_error("header");
    }
  }

  void header() {
    // The statements stand in the order the records must have in the file, so moving one changes
    // what the reader accepts.
    expect(std::regex("L[A-Z]+"), "the language record");
    // The first expect has accepted record 0, so it has at least one letter after the "L". The
    // next record must repeat that same name.
    const std::string language = records[0].substr(1);
    expectExact("clanguage=" + language);
    expect(std::regex("ccecp=(437|850)"), "ccecp=");
    expect(std::regex("cversion=(1\\.2|1\\.3)?"), "cversion=");
    expectExact("cbldvers=1.3.1 QUARN 2.3 Product Build date Wed Nov 26 15:09:43 2003");
    expectExact("csource=");
    expectExact("creflow=on");
    expect(std::regex("ctitle=.*"), "ctitle=");
    expectRun("cstitle=", 1);
    for (const char* w : {"ccopyright=", "csecurity="}) expect(std::regex(std::string(w) + ".*"), w);
    for (const char* w : {"cresmat1=", "cresmat2=", "cresmat3="}) expectExact(w);
    for (const char* w : {"cdate=", "cauthor=", "caline="}) expectRun(w, 1);
    for (const char* w : {"cdocnum=", "cbasenum=", "cdoclevel=", "cfront=", "ccontents=", "cfigures=", "ctables=",
                          "cindex=", "cpicture="})
      expect(std::regex(std::string(w) + ".*"), w);
    expectExact("cldrdots=NODOT");
    for (const char* font :
         {"0 H0", "H H1", "I H2", "J H3", "K H4", "L H5", "M H6", "_ UNDERSCORE", "1 HP1", "2 HP2", "3 HP3", "4 HP4",
          "5 HP5", "6 HP6", "7 HP7", "8 HP8", "9 HP9", "A APL", "C CIT", "B CAUTION", "F CAUTIONTEXT", "D DANGER",
          "O DANGERTEXT", "W WARNING", "G WARNINGTEXT", "P PK", "Q PKDEF", "V PV", "Z PVDEF", "T TP", "R RK",
          "X XPH", "E XMP", "U MD", "Y MDQUAL"})
      expectExact(std::string("cfontdef=") + font);
    expectRun("csubject ", 0);
    expectExact("csumdelim=#");
    expectExact("cmargin=2");
    while (begins(next(), "crevdesc ")) expect(std::regex("crevdesc . .*"), "crevdesc ");
    expect(std::regex("ctopics=(0|[1-9][0-9]*)"), "ctopics=");
    // The number starts after the eight characters of "ctopics=". It is kept until the whole file
    // is read and the topics have been counted.
    declaredTopics_ = std::stoi(records[at_ - 1].substr(8));
    expectExact("clrecl=255");
    expect(std::regex("cmaxwidth=(0|[1-9][0-9]*)"), "cmaxwidth=");
    // The block of revisions may be absent. Once opened it needs at least one "crc " record, each
    // with one or more topic numbers, and its closing record.
    if (next() == "crevisions") {
      ++at_;
      expect(std::regex("crc .( (0|[1-9][0-9]*))+"), "crc ");
      while (begins(next(), "crc ")) expect(std::regex("crc .( (0|[1-9][0-9]*))+"), "crc ");
      expectExact("cerevisions");
    }
    while (begins(next(), "c.rev ")) expect(std::regex("c\\.rev \\S+ . .*"), "c.rev ");
    expectExact("c.sp 1 p");
  }

  // ---- body ----
  void topicRecords() {
    const std::string& sh = records[at_];
    const std::string key = sh.substr(2);
    // The set refuses a key it already holds. The topic is still read on, so further breaks in it
    // are found too.
    if (!keys.insert(key).second) fail(at_, "a second topic of key " + key);
    ++at_;
    ++topics;
    // The expected number is the reader's own count, so topics must be numbered from 1 without
    // gaps, in file order.
    expectExact("ctopicn " + std::to_string(topics));
    for (const char* w : {"cparent ", "cforwardlevel ", "cbacklevel "}) {
      expect(std::regex(std::string(w) + ".*"), w);
      const std::string named = records[at_ - 1].substr(std::string(w).size());
      // The named topic may come later in the file, as a forward level does, so the name is only
      // noted here. An empty name means there is none and is not checked.
      if (!named.empty()) named_.push_back({at_ - 1, named});
    }
    std::smatch m;
    // A named copy is needed because the match results refer to the characters of the string they
    // came from, and m is read after the position has moved on.
    const std::string summary = next();
    expect(std::regex("csummary (0|[1-9][0-9]*) (0|[1-9][0-9]*) (0|[1-9][0-9]*)"), "csummary ");
    std::regex_match(summary, m, std::regex("csummary (\\d+) (\\d+) (\\d+)"));
    // In "csummary 2 1 2" the first and third numbers must agree; the middle one may differ.
    if (m[1] != m[3]) fail(at_ - 1, "the two line counts differ");
    if (begins(next(), "chdlevel"))
      expect(std::regex("chdlevel :(H[0-9]|ABSTRACT|GLOSSARY|SYNOPSIS|PREFACE|APPENDIX|FIGLIST|TLIST|TOC|TITLE|INDEX)"),
             "a heading record");
    // A topic without an identifier has no such record. Where it stands, it is also noted as a
    // target that references may name.
    if (begins(next(), "SRHDR")) target(at_++);
    expect(std::regex("ST  .*"), "the topic's title");
  }

  void menu() {
    // The caller has already seen both records, so they are stepped over unchecked.
    at_ += 2;  // " ", "cmenu"
    if (!begins(next(), "cmitem ")) fail(at_, "a menu without items");
    while (begins(next(), "cmitem ")) items_.push_back({at_++, 7});
    expectExact("cemenu");
    if (!begins(next(), "SH")) fail(at_, "a menu not followed by its topic");
  }

  void target(size_t i) {
    const std::string& r = records[i];
    // This test must come first: "SREFIG" matches none of the kinds below and would be reported as
    // unknown.
    if (begins(r, "SRE")) return;  // the end of a marked block
    if (!std::regex_match(r, std::regex("SR(HDR|FIG|TBL|LIS|SPT|FTN|PIC|CAU|DGR|WRN)\\S*")))
      fail(i, "an SR record of no known kind");
    targets.insert(r.substr(2));
  }

  void bodyRecord(size_t i) {
    const std::string& r = records[i];
    // The expressions are static so that they are built once, not again for each body record of a
    // book.
    static const std::regex select("cselect (0|[1-9][0-9]*) (0|[1-9][0-9]*) (.+)");
    static const std::regex font("cfont ((0|[1-9][0-9]*) (0|[1-9][0-9]*) [^ ] )+");
    static const std::regex reflow("cz (FLOW \\S+ \\d+ \\d+|OFF \\S+|OFF E\\S+ 0 0|ON \\S+|BREAK \\d+)");
    static const std::set<std::string> tocdefs = {"ctocdef=0 1 0 2", "ctocdef=1 1 0 2", "ctocdef=2 0 0",
                                                  "ctocdef=3 0 2",   "ctocdef=4 0 4",   "ctocdef=5 0 6",
                                                  "ctocdef=6 0 8"};
    std::smatch m;
    // Records that name nothing to look up are settled first. An empty record and one of a single
    // blank are both valid here.
    if (r.empty() || r == " " || begins(r, "   ") || begins(r, "ST  ") || begins(r, "SI ") ||
        begins(r, "CSARTDESC ") || begins(r, "CARTDESC") || begins(r, "CEARTDESC") || r == "c.sp 1 p" ||
        r == "cendindex" || tocdefs.count(r) != 0) {
      return;
    }
    if (begins(r, "SR")) return target(i);
    // For "cselect 0 4 HDRA" the third group holds "HDRA".
    if (std::regex_match(r, m, select)) {
      const std::string operand = m[3];
      // These two kinds of operand are accepted as they stand and not looked up among the targets.
      if (begins(operand, "LNK ") || begins(operand, "OUT ")) return;
      if (std::regex_match(operand, std::regex("(HDR|FIG|TBL|LIS|SPT|FTN)\\S+"))) {
        // The target may stand further on in the file, so the reference is noted and looked up at
        // the end.
        references_.push_back({i, operand});
      } else if (!std::regex_match(operand, std::regex("PIC[1-9][0-9]*"))) {
        fail(i, "a reference of no known kind");
      }
      return;
    }
    if (std::regex_match(r, font) || std::regex_match(r, reflow)) return;
    if (std::regex_match(r, std::regex("ctoce \\d+ \\d+ .*"))) {
      // Finds the blank after each of the two numbers. In "ctoce 1 0 1.1 Two" they are at 7 and 9,
      // so the key starts at 10.
      const size_t keyStart = r.find(' ', r.find(' ', 6) + 1) + 1;
      items_.push_back({i, keyStart});
      return;
    }
    if (r == std::string("cidelm \x10")) return;
    if (begins(r, "cgpsep \x10")) return;
    if (begins(r, "citerm \x10")) {
      std::vector<std::string> fields;
      // The eight characters skipped are "citerm " and the delimiter. Of the rest, field 0 is the
      // text, field 1 the level from 1 to 3, and the others are topic keys.
      std::stringstream in(r.substr(8));
      for (std::string f; std::getline(in, f, '\x10');) fields.push_back(f);
      if (fields.size() < 2 || !std::regex_match(fields[1], std::regex("[123]"))) fail(i, "a bad index term");
      for (size_t k = 2; k < fields.size(); ++k) named_.push_back({i, fields[k]});
      return;
    }
    fail(i, "a record of no kind the page knows");
  }

  void read() {
    try {
      header();
    } catch (const std::runtime_error&) {
      return;
    }
    for (; at_ < records.size();) {
      const std::string& r = records[at_];
      // A single blank is also a valid body record, so only the pair of blank and "cmenu" starts a
      // menu.
      if (r == " " && at_ + 1 < records.size() && records[at_ + 1] == "cmenu") {
        menu();
      } else if (begins(r, "SH")) {
        try {
          topicRecords();
        } catch (const std::runtime_error&) {
          // Steps over the record that did not fit and goes on, so that one bad topic does not
          // hide the problems of later ones.
          ++at_;
        }
      } else {
        if (topics == 0) fail(at_, "a record before the first topic");
        bodyRecord(at_++);
      }
    }
    if (topics != declaredTopics_) problems.push_back("ctopics= does not count the topics");
    // The lookups wait until the loop is done, when all keys and targets of the file are known.
    for (const auto& [i, key] : named_)
      if (keys.count(key) == 0) fail(i, "names the topic " + key + ", which does not exist");
    for (const auto& [i, start] : items_) {
      bool known = false;
      const std::string rest = records[i].substr(start);
      // An item holds the key and then a text, so the key must be followed by a blank or the end
      // of the record. For "1.1 Two" the key "1" does not count, because a dot follows it, but
      // "1.1" does.
      for (const std::string& key : keys)
        known = known || (begins(rest, key) && (rest.size() == key.size() || rest[key.size()] == ' '));
      if (!known) fail(i, "names a topic that does not exist");
    }
    for (const auto& [i, operand] : references_)
      if (targets.count(operand) == 0) fail(i, "refers to SR" + operand + ", which does not exist");
  }

  int declaredTopics_ = -1;
  std::vector<std::pair<size_t, std::string>> named_;  // records naming a topic by its whole key
  std::vector<std::pair<size_t, size_t>> items_;       // records naming a topic from a position on
  std::vector<std::pair<size_t, std::string>> references_;
};

// Binary mode keeps each CR and LF as it is in the file. A file that cannot be opened gives an
// empty string, which the callers test for or fail on.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string crlf(const Strings& records) {
  std::string out;
  for (const std::string& r : records) out += r + "\r\n";
  return out;
}

// ---- the reader itself catches what breaks the page ----

TEST(InterchangeReader, FindsEveryKindOfBreak) {
  using namespace qvx::conv;
  // A small file that obeys the page; each case breaks it in one place.
  Strings good = {"LENGL", "clanguage=ENGL", "ccecp=850", "cversion=1.2",
                  "cbldvers=1.3.1 QUARN 2.3 Product Build date Wed Nov 26 15:09:43 2003", "csource=", "creflow=on",
                  "ctitle=T", "cstitle=", "ccopyright=", "csecurity=", "cresmat1=", "cresmat2=", "cresmat3=", "cdate=",
                  "cauthor=", "caline=", "cdocnum=", "cbasenum=", "cdoclevel=", "cfront=F", "ccontents=C",
                  "cfigures=F", "ctables=T", "cindex=I", "cpicture=P", "cldrdots=NODOT"};
  for (const char* font :
       {"0 H0", "H H1", "I H2", "J H3", "K H4", "L H5", "M H6", "_ UNDERSCORE", "1 HP1", "2 HP2", "3 HP3", "4 HP4",
        "5 HP5", "6 HP6", "7 HP7", "8 HP8", "9 HP9", "A APL", "C CIT", "B CAUTION", "F CAUTIONTEXT", "D DANGER",
        "O DANGERTEXT", "W WARNING", "G WARNINGTEXT", "P PK", "Q PKDEF", "V PV", "Z PVDEF", "T TP", "R RK", "X XPH",
        "E XMP", "U MD", "Y MDQUAL"})
    good.push_back(std::string("cfontdef=") + font);
  for (const char* r : {"csumdelim=#", "cmargin=2", "ctopics=2", "clrecl=255", "cmaxwidth=40", "c.sp 1 p", "SH1",
                        "ctopicn 1", "cparent ", "cforwardlevel ", "cbacklevel ", "csummary 2 1 2", "chdlevel :H1",
                        "SRHDRA", "ST  One", "   text", " ", "cmenu", "cmitem 1.1 Two", "cemenu", "SH1.1",
                        "ctopicn 2", "cparent 1", "cforwardlevel ", "cbacklevel ", "csummary 1 0 1", "chdlevel :H2",
                        "ST  Two", "cselect 0 4 HDRA", "   text"})
    good.push_back(r);
  // The unbroken file has to pass first; otherwise a case below could be reported for a fault it
  // did not put in.
  ASSERT_EQ(InterchangeReader(crlf(good)).problems, Strings{});

  struct Case {
    std::string find, replace;
  } cases[] = {
      {"cselect 0 4 HDRA", "cselect 0 4 HDRB"},             // a target that does not exist
      {"cparent 1", "cparent 9"},                           // a parent that does not exist
      {"cmitem 1.1 Two", "cmitem 1.9 Two"},                 // a menu item that does not exist
      {"cselect 0 4 HDRA", "sselect 0 4 HDR 'A"},           // a record pass 2 should have turned
      {"cselect 0 4 HDRA", "cselect 0 4 XREF'A"},           // an unresolved cross-reference
      {"ctopicn 2", "ctopicn 3"},                           // numbers out of order
      {"ctopics=2", "ctopics=3"},                           // the count is wrong
      {"cmaxwidth=40", "cmaxwidth=-1"},                     // a negative width
      {"   text", "   " + std::string(253, 'x')},          // longer than 255
      {"   text", "   te\x16xt"},                           // 0x16 before no blank
      {"csummary 1 0 1", "csummary 1 0 2"},                 // the counts differ
      {"LENGL", "Lengl"},                                   // not a language record
      {"cfontdef=Y MDQUAL", "cfontdef=Y QUAL"},             // a font definition changed
      {"SH1.1", "SH1"},                                     // a key used twice
      {"   text", "Xtext"},                                 // no kind
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so it contains its own break and none of the earlier
    // ones.
    Strings broken = good;
    *std::find(broken.begin(), broken.end(), c.find) = c.replace;
    EXPECT_FALSE(InterchangeReader(crlf(broken)).problems.empty()) << c.replace;
  }
  std::string bare = crlf(good);
  // The file ends in CR LF, so the byte at size - 2 is the last CR.
  bare.erase(bare.size() - 2, 1);  // the last record ends with LF alone
  EXPECT_FALSE(InterchangeReader(bare).problems.empty());
}

// ---- a conversion from a pass-1 file made by hand ----

using namespace qvx::conv;

void put(ConverterState& state, const std::string& record) {
  PutLine(state, record.c_str(), static_cast<int>(record.size()), state.io.fhOutFile);
}

// Parses the attributes from the end of the tag name on, which is the first blank or '>': position
// 3 in "<H1 ID='intro'>". The place where parsing ends goes to NewTopic along with the line.
TopicNode* open(ConverterState& state, const std::string& line, int16_t level, int16_t type, int16_t tag) {
  AttribLists lists;
  const size_t name = line.find_first_of(" >");
  const int16_t end = ParseAttrib(line.c_str(), static_cast<int16_t>(name), lists, state.uni, state.g);
  return NewTopic(state, line.c_str(), end, lists, level, type, tag, state.io.fhOutFile);
}

void text(ConverterState& state, int list, const std::string& value) {
  // The returned tree is stored back, so the slot holds the value whether it was empty before or
  // not.
  state.g.pAttribInfo[list] = AddAttribInfoTree(state.pool, state.g.pAttribInfo[list], value.c_str(),
                                                static_cast<int>(value.size()));
}

// The count of text lines is given separately because control records do not count: the title page
// puts three records but only one line of text.
void lines(ConverterState& state, const Strings& records, int counted) {
  for (const std::string& r : records) put(state, r);
  state.g.usLinesInTopic = static_cast<uint16_t>(state.g.usLinesInTopic + counted);
}

// Pass 1 of a small book as its building blocks would have written it: a
// title page, contents, figure list, headings with identifiers, a figure
// with its caption, a spot and references of every kind.
void handMadePass1(ConverterState& state, char*) {
  Q7Global& g = state.g;
  // The whole book is written at the first call. After that a topic exists, so a further call adds
  // nothing.
  if (g.pTopicAnchor != nullptr) return;
  g.sCodePage = 850;
  g.sLevel = 12;
  text(state, 13, std::string(300, 'T'));  // far too long for its records
  text(state, 1, std::string(600, 'c'));
  text(state, 10, "Mira Lund");
  text(state, 15, "HT-0042");
  g.pRevInfoAnchor = AddRevInfoTree(state.pool, nullptr, "L9", 2, "|", 1, "Draft", 5);

  open(state, "<TIPAGE>Harbour <<>Tools", 1, kTopicTitle, blk::kTitle);
  lines(state, {"cz OFF TIPAGE", "   Harbour Tools", "cz OFF ETIPAGE 0 0"}, 1);
  open(state, "<TOC>Contents", 1, kTopicToc, blk::kToc);
  lines(state, {"cz OFF TOC", "cz OFF ETOC 0 0"}, 0);
  open(state, "<FIGLIST>Figures", 1, kTopicFigList, blk::kFiglist);
  lines(state, {"cz OFF FIGLIST", "cz OFF EFIGLIST 0 0"}, 0);
  TopicNode* intro = open(state, "<H1 ID='intro'>Introduction", 1, kTopicHeading, blk::kH1);
  // The reference to SETUP points to a heading not opened yet, and the one to S1 names a spot. In
  // a full build pass 2 is to turn them into HDRSETUP and HDRINTRO.
  lines(state, {"cz FLOW P 3 3", "cselect 9 10 XREF'SETUP", "sselect 0 4 HDR 'S1", "cfont 4 7 2 ",
                "   The Harbour kit.", "SRSPTS1", "   after the spot", "", "", "SRFTNFN1", "   A footnote."}, 3);
  // The introduction is the fourth topic after title page, contents and figure list, hence the
  // record "crc | 4" expected below.
  g.pRevInfoAnchor->pRevTopicAnchor = AddRevTopicTree(state.pool, nullptr, intro->sTopicNum);
  // The spot takes the identifier of the last heading, so this must stay between opening the
  // introduction and opening the next heading.
  g.pISpotAnchor = AddISpotTree(state.pool, nullptr, "S1", "L5", g.puzLastHdrId, nullptr, nullptr, "FN1");
  g.pIDAnchor = AddIDTree(state, g.pIDAnchor, "S1", 2, "SPT");
  g.pIDAnchor = AddIDTree(state, g.pIDAnchor, "FN1", 3, "FTN");
  open(state, "<H2 ID='setup'>Setting up", 2, kTopicHeading, blk::kH2);
  // The figure's record stands here twice; the reader keeps targets in a set, so that is no
  // problem. NOSUCH is entered nowhere, and gives the one message about a missing spot in a full
  // build.
  lines(state, {"SRFIGFIG1", "SRFIGFIG1", "SREFIG", "   The winch", "SREFIG", "cselect 4 3 FIG'FIG1",
                "sselect 0 3 FTN 'S1", "sselect 0 3 SPT 'S1", "sselect 0 3 HDR 'NOSUCH", "   see the winch"},
        2);
  g.pIDAnchor = AddIDTree2(state, g.pIDAnchor, "FIG1", 4, "FIGFIG1", "FIG");
  g.pFigAnchor = AddFigTree(state.pool, nullptr, "FIGFIG1", "The winch");
  // Matches the nine characters of the caption "The winch".
  g.sMaxFigCaptionLen = 9;
  open(state, "<H2>More", 2, kTopicHeading, blk::kH2);
  open(state, "<H1>Last", 1, kTopicHeading, blk::kH1);
  lines(state, {"   end"}, 1);
}

class FromPass1 : public testing::TestWithParam<int> {};

TEST_P(FromPass1, InterchangeFileObeysThePage) {
  convtest::MessageLog log;
  convtest::TempFolder work;
  std::ofstream(work.file("in.bif"), std::ios::binary) << convtest::bifHead();
  convtest::Job job(work.file("in.bif"), work.path());
  job.info.bDebugFlag = 1;  // keep the work files
  job.info.bQuickBuild = GetParam();
  // Starts with stages that do nothing and then puts in the built ones for the topics, the header
  // and pass 2, so the result depends on those and the hand-made passes alone.
  job.stages = convtest::noOpStages();
  const ConverterStages built = defaultConverterStages();
  job.stages.checkTopicLines = built.checkTopicLines;
  job.stages.writeHeader = built.writeHeader;
  job.stages.buildTopic = built.buildTopic;
  job.stages.pass2 = built.pass2;
  // One line is enough: it gives pass 1 something to be called with, and its content is ignored.
  job.stages.pass0 = [](ConverterState& state) { put(state, "<P> 0 0"); };
  job.stages.pass1Line = handMadePass1;
  ASSERT_EQ(job.run(), 0);

  const std::string bytes = work.read("BW000001.int");
  const InterchangeReader reader(bytes);
  EXPECT_EQ(reader.problems, Strings{});
  // Title page, contents, figure list and four headings; the heading "More" has no text but still
  // counts.
  EXPECT_EQ(reader.topics, 7);
  EXPECT_EQ(log.count(qvx::msgno::kValueOfHeaderRecordIsTooLongFor), 2);  // title and copyright cut
  const Strings& r = reader.records;
  if (GetParam() == 0) {
    EXPECT_EQ(log.count(qvx::msgno::kSpotReferenceNamesSpotWhichBookDoesNot), 1);  // the spot that does not exist
    EXPECT_NE(std::find(r.begin(), r.end(), "cselect 9 10 HDRSETUP"), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), "cselect 0 4 HDRINTRO"), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), "cselect 0 3 FTNFN1"), r.end());
    EXPECT_NE(std::find(r.begin(), r.end(), "crc | 4"), r.end());
  } else {
    // A quick build: the header and the topics' records only.
    for (const std::string& record : r) EXPECT_FALSE(begins(record, "cselect 9")) << record;
  }
}

// The value goes straight into bQuickBuild: 0 for the full build, 1 for the quick one.
INSTANTIATE_TEST_SUITE_P(FullAndQuick, FromPass1, testing::Values(0, 1));

// ---- the sample book, through the bif2boo tool ----

// Runs bif2boo with args; returns its exit status (-1 when it did not run).
int runTool(const Strings& args) {
  const std::string tool = std::string(QVX_BIN_DIR) + "/bif2boo";
  std::vector<char*> argv;
  std::vector<std::string> all = {tool};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers lead into the strings of all, so the vector must be complete before this loop and
  // stay unchanged until the tool has been started.
  for (std::string& a : all) argv.push_back(a.data());
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sends the tool's standard output to /dev/null; its error output still reaches the test's own.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number itself, and 0 when the child was started. Without a child
  // there is nothing to wait for.
  if (started != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A tool ended by a signal has no exit status and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SampleBook, InterchangeFileObeysThePage) {
  if (defaultConverterStages().pass1Line == nullptr) GTEST_SKIP() << "this build has no pass 1 yet";
  const std::string bif = fileText(std::string(QVX_SOURCE_DIR) + "/samples/handbook.bif");
  ASSERT_FALSE(bif.empty());
  ASSERT_NE(bif.find("<table"), std::string::npos);  // the whole sample, its table included

  convtest::TempFolder work;
  std::ofstream(work.file("handbook.bif"), std::ios::binary) << bif;
  // A quick build drops the text lines, and with them the index entries:
  // it has no index topic.
  const struct {
    const char* build;
    int topics;  // title page, contents, two lists, three headings, index
  } runs[] = {{"--debug", 8}, {"--quick", 7}};
  // build + 2 skips the two dashes, so the runs are named "debug" and "quick" and their files are
  // debug.int and quick.int in the same folder.
  for (const auto& [build, topics] : runs) {
    SCOPED_TRACE(build);
    // "--debug" is passed in both runs, because the interchange file is a work file and has to be
    // kept to be read afterwards.
    const int status = runTool({"--debug", build, "--work", work.path(), "--instance", build + 2,
                                work.file("handbook.bif")});
    ASSERT_NE(status, -1);
    const InterchangeReader reader(work.read(std::string(build + 2) + ".int"));
    EXPECT_EQ(reader.problems, Strings{});
    EXPECT_EQ(reader.topics, topics);
  }
}

// ---- goldens written by hand ----

// The records of a golden file (goldens/<name>.int: one record a line, LF
// ended; an empty line is an empty record).
Strings goldenRecords(const std::string& name) {
  std::istringstream in(fileText(std::string(QVX_SOURCE_DIR) + "/bookconv/tests/goldens/" + name + ".int"));
  Strings records;
  // getline takes off the LF and returns an empty line as an empty string, so empty records are
  // kept in place.
  for (std::string line; std::getline(in, line);) records.push_back(line);
  return records;
}

// A small book through bif2boo; the records of its last topic from its
// title record on, against the golden written by hand.
TEST(Goldens, ATopicsRecordsAreTheHandWrittenOnes) {
  const struct {
    const char* name;
    const char* title;
  } cases[] = {
      // A list inside a paragraph, then a footnote: every block the list's
      // end tag closes gets its end record; the footnote gets none.
      {"list-footnote", "ST  Lists"},
      // An index entry beside a highlight: its record before the line's runs.
      {"index-highlight", "ST  Marks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    convtest::TempFolder work;
    const std::string bif = fileText(std::string(QVX_SOURCE_DIR) + "/bookconv/tests/goldens/" + c.name + ".bif");
    ASSERT_FALSE(bif.empty());
    std::ofstream(work.file("in.bif"), std::ios::binary) << bif;
    ASSERT_EQ(runTool({"--debug", "--work", work.path(), "--instance", "g", work.file("in.bif")}), 0);
    const InterchangeReader reader(work.read("g.int"));
    EXPECT_EQ(reader.problems, Strings{});
    const Strings& r = reader.records;
    const auto title = std::find(r.begin(), r.end(), c.title);
    // Without the title, find gives the end and the comparison below would start from an empty
    // list; stopping here names the real cause.
    ASSERT_NE(title, r.end());
    // Compares everything from the title to the end of the file, so the topic under test has to be
    // the last one of its book.
    EXPECT_EQ(Strings(title, r.end()), goldenRecords(c.name));
  }
}

}  // namespace
