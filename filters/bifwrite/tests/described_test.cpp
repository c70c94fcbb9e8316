// Small documents described as mkicf describes them, under rules described
// as mkrules describes them, converted whole: hidden and commented-out text
// with what starts inside it, footnotes of several paragraphs and tables,
// and style names outside ASCII. The BIF is worked out by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "bifw_test_support.h"
#include "icfdesc.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/j7j.h"
#include "qvx/rulesio.h"
#include "rulesdesc.h"

namespace qvx::bifw::test {
namespace described_test {

// The rules file, written from its description the way mkrules writes it.
std::string WriteRules(const TempDir& dir, const std::string& description) {
  // Each step uses EXPECT rather than ASSERT, because ASSERT cannot be used in a function that
  // returns a value. After a failure the path still comes back, and the conversions that follow
  // run with whatever was written there.
  const std::string path = dir.file("rules.rul");
  // The memory is zeroed and then initialised before the parser fills it; FreeRULESDATA below is
  // the one release, so an early return added in between would leak it.
  RULESDATA* rules = static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA)));
  InitRULESDATA(rules);
  std::string error;
  EXPECT_TRUE(qvx::mkrules::parseRulesDescription(description, *rules, error)) << error;
  EXPECT_EQ(WriteRulesFileData(path.c_str(), rules, 0), 0);
  FreeRULESDATA(rules);
  return path;
}

// Builds the stream in memory. A description that does not parse fails the test with the parser's
// message, and the bytes written so far are still returned.
std::string Stream(const std::string& description) {
  qvx::icf::Writer stream;
  std::string error;
  EXPECT_TRUE(qvx::icf::writeDescription(description, stream, error)) << error;
  return stream.bytes();
}

// The topic number shows up as the heading level in the expected bodies: topic 1 gives h1 and
// topic 2 gives h2.
const char kRules[] =
    "codepage 850\n"
    "\"Heading 1\" -> topic 1\n"
    "Caf\u00e9 -> topic 2\n"
    "Glossary -> topic 10\n";

const std::string kP = "\r\n<p>\r\n";
// Ends in a blank line, as it stands before a heading. With no heading the text comes ahead of an
// empty body, and those cases cut the last two characters (one CR LF) because kEnd brings its own.
const std::string kBody = "\r\n<body>\r\n\r\n";
const std::string kEnd = "\r\n</body>\r\n<rear>\r\n</rear>\r\n</quirepk>\r\n";

// FootnoteRef(1) gives "<fnref refid='fn1'>(1)</fnref>"; the refid has to equal the id
// FootnoteStart writes for the same number.
std::string FootnoteRef(int n) {
  std::string id = std::to_string(n);
  return "<fnref refid='fn" + id + "'>(" + id + ")</fnref>";
}
// The number is repeated as text, so the first paragraph follows "(1) " directly and only later
// ones are preceded by kP.
std::string FootnoteStart(int n) {
  std::string id = std::to_string(n);
  return "\r\n<fn id='fn" + id + "'>\r\n(" + id + ") ";
}
const std::string kFootnoteEnd = "\r\n</fn>\r\n";

// The table of "table 10 10" and "row a | b": columns of ten characters
// (1440 twips), one character (144 twips) apart.
const std::string kTable =
    "\r\n<table id='tbl1' blines=0 colcount=2 rowcount=1>\r\n"
    "<tblcol width=1440 lgutter=0 rgutter=144>\r\n</tblcol>\r\n"
    "<tblcol width=1440 lgutter=0 rgutter=0>\r\n</tblcol>\r\n"
    "<tblrow height=0 heightspace='auto' topgutter=0 botgutter=0 tblhead='no'>\r\n"
    "<tblentry morerows=0 morecols=0 halign='left'>\r\na\r\n</tblentry>\r\n"
    "<tblentry morerows=0 morecols=0 halign='left'>\r\nb\r\n</tblentry>\r\n"
    "</tblrow>\r\n\r\n</table>\r\n";

// Footnotes are expected after the whole paragraph that refers to them, so "and more." precedes
// the note. Dropped notes use up no number: "Kept note" is third in its description but gets 1.
TEST(DescribedDocuments, HiddenTextFootnotesAndStyleNames) {
  const struct {
    const char* name;
    const char* description;
    std::string body;
  } cases[] = {
      {"a glossary heading inside hidden text goes with it; the text after goes on",
       "para \"Heading 1\" Intro\n"
       "text Visible before\n"
       "hidden\n"
       "para \"Glossary\" Secret term\n"
       "endhidden\n"
       "para , after.\n"
       "para Later body\n",
       kBody + "<h1>\r\nIntro" + kP + "Visible before, after." + kP + "Later body" + kEnd},
      {"footnotes in hidden text and in a comment never reach the document",
       "para Seen{hidden gone{note Hidden note}} text{comment aside{note Comment note}} "
       "end{note Kept note}\n",
       kP + "Seen text end" + FootnoteRef(1) + FootnoteStart(1) + "Kept note" + kFootnoteEnd +
           kBody.substr(0, kBody.size() - 2) + kEnd},
      {"two paragraphs of a footnote stay apart",
       "para Main{note}\n"
       "para First note para\n"
       "para Second note para\n"
       "endnote and more.\n",
       kP + "Main" + FootnoteRef(1) + "and more." + FootnoteStart(1) + "First note para" + kP +
           "Second note para" + kFootnoteEnd + kBody.substr(0, kBody.size() - 2) + kEnd},
      {"a table that opens a footnote stays in it, the text after it too",
       "para Table note{note}\n"
       "table 10 10\n"
       "row a | b\n"
       "end\n"
       "text After table\n"
       "endnote\n",
       kP + "Table note" + FootnoteRef(1) + FootnoteStart(1) + kTable + kP + "After table" +
           kFootnoteEnd + kBody.substr(0, kBody.size() - 2) + kEnd},
      {"a style name outside ASCII matches its rule",
       "para \"Caf\u00e9\" Menu\n",
       kBody + "<h2>\r\nMenu" + kEnd},
  };
  TempDir dir;
  // Written once and read by every case, so the directory has to outlive the loop.
  const std::string rules = WriteRules(dir, kRules);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Conversion conversion;
    // Every case starts with these two lines, so its description holds only content. The
    // std::string makes the + a concatenation.
    conversion.stream = Stream(std::string("document 200\nstyle \"Normal\"\n") + c.description);
    conversion.options = BuildManagerOptions(rules, 0, dir.file("doc.fpi"));
    Converted out = Convert(conversion, dir);
    EXPECT_EQ(out.result, J7J_OK);
    // Comparing the whole body also proves absence: a leaked "Secret term" or a stray paragraph
    // break fails here.
    EXPECT_EQ(out.body, c.body);
  }
}

}  // namespace described_test
}  // namespace qvx::bifw::test
