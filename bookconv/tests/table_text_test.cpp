// Small hand-made tables through passes 0 and 1 as a user writes them: no
// cell text is lost without a message, and no table makes a pass hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "convtest.h"
#include "qvx/qvxerror.h"
#include "ground/context/stages.h"
#include "uirecorder.h"

using namespace qvx::conv;

namespace table_text_test {

// The lines pass 1 writes, as pass 2 would read them.
std::vector<std::string> pass1Lines;

// Every written message with its inserts kept apart.
struct Inserted {
  int number;
  std::vector<std::string> inserts;
};
std::vector<Inserted> inserted;
void onInserts(void*, uint32_t, int number, const char*, const char*, const char* inserts) {
  inserted.push_back({number, qvx::test::insertsOf(inserts)});
}

const Inserted* messageOf(int number) {
  for (const Inserted& m : inserted)
    if (m.number == number) return &m;
  return nullptr;
}

struct TableCase {
  const char* what;
  std::string table;  // the BIF of the table, after a heading
  int16_t code;
  // Texts that stand in the lines of pass 1, each in a later line than the
  // one before (lines in a box: the same length).
  std::vector<std::string> shown;
  int message = 0;                        // a message the conversion must write
  std::vector<std::string> inserts = {};  // its inserts from the first on ("*": any text)
  std::vector<int> absent = {};           // messages it must not write
};

// The case's table converted in a work folder of its own; the conversion
// must end within the guard's time, or the test ends at once.
int16_t convertTable(const TableCase& c, const convtest::TempFolder& source, const convtest::TempFolder& work) {
  const std::string bif = source.write(
      "table.bif", convtest::bifHead() + "</front>\r\n<body>\r\n<h1 id=t>Tables\r\n" + c.table + "\r\n</body>\r\n</Quirepk>\r\n");
  auto run = std::async(std::launch::async, [&] {
    convtest::Job job(bif, work.path());
    job.stages = defaultConverterStages();
    job.stages.pass2 = {[](ConverterState&, char* line) { pass1Lines.emplace_back(line); }};
    job.stages.buildBook = [](ConverterState&) {};  // pictures and the book file are not the tables'
    return job.run();
  });
  if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    std::fprintf(stderr, "%s: the conversion does not end\n", c.what);
    std::abort();  // a hang: nothing else can stop the conversion's thread
  }
  return run.get();
}

// Where `text` stands in a line from `from` on, or lines.size().
size_t lineWith(const std::string& text, size_t from) {
  for (size_t i = from; i < pass1Lines.size(); ++i)
    if (pass1Lines[i].find(text) != std::string::npos) return i;
  return pass1Lines.size();
}

std::string allLines() {
  std::string all;
  for (const auto& line : pass1Lines) all += line + "\n";
  return all;
}

const std::string kCols2x5 = "<table colcount=2 rowcount=1><tblcol width=720><tblcol width=720>";
const std::string kCol5 = "<table colcount=1 rowcount=1><tblcol width=720>";
const std::string kFiveWords = "<tblentry halign='left'>one two three four five</tblentry></tblrow></table>";

TEST(TableText, NothingOfAUsersTableIsLostWithoutAMessage) {
  const TableCase cases[] = {
      {"TBLENTRY with an unknown attribute", kCol5 + "<tblrow><tblentry colour='red'>x</tblentry></tblrow></table>",
       -5002, {}, -5160, {"colour"}},
      {"THEAD with an unknown attribute",
       kCol5 + "<thead class=x><tblrow><tblentry>x</tblentry></tblrow></table>", -5002, {}, -5278, {"class"}},
      // 34 letters over two columns of 5: the columns widen until it fits.
      {"a word longer than the columns a cell covers",
       kCols2x5 + "<tblrow><tblentry morecols=1 halign='left'>Supercalifragilisticexpialidocious</tblentry>"
                  "</tblrow></table>",
       0, {" Supercalifragilisticexpialidocious "}, 0, {}, {5122, 5124}},
      {"a MIN row with a taller cell", kCol5 + "<tblrow height=240 heightspace='min'>" + kFiveWords, 0,
       {" one ", " two ", " three ", " four ", " five "}, 0, {}, {5122, 5124}},
      // Two lines of five shown; the message counts the bytes of the other
      // three ("three", "four", "five" with their line ends).
      {"an EXACT row lower than its cell", kCol5 + "<tblrow height=480 heightspace='exact'>" + kFiveWords, 0,
       {" one ", " two "}, 5124, {"*", "*", "*", "1", "1"}},
      {"spans that overlap",
       "<table colcount=2 rowcount=2><tblcol width=720><tblcol width=720><tblrow><tblentry>a</tblentry>"
       "<tblentry morerows=1>b c d</tblentry></tblrow><tblrow><tblentry morecols=1>e f</tblentry>"
       "<tblentry>g</tblentry></tblrow></table>",
       -5002, {}, -5126, {"2", "2"}},
      // The box is as wide as the table (5); the highlight's tags show nothing.
      {"a caption with a highlight",
       "<table colcount=1 rowcount=1><tcap tborder='solid' bborder='solid' lborder='solid' rborder='solid'>"
       "<hp2>ab</hp2><tblcol width=720><tblrow><tblentry>x</tblentry></tblrow></table>",
       0, {"\xDA\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3" "ab   \xB3", "\xC0\xC4\xC4\xC4\xC4\xC4\xD9"}},
      {"a centred caption with a highlight",
       kCols2x5 + "<tblrow><tblentry>x</tblentry><tblentry>y</tblentry></tblrow>"
                  "<tcap halign='center' lborder='solid' rborder='solid'><hp1>ab</hp1></table>",
       0, {"\xB3    ab     \xB3"}},
  };
  qvx::test::UiRecorder quiet;  // the messages go nowhere else
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.what);
    pass1Lines.clear();
    inserted.clear();
    QvxSetErrorInsertSink(onInserts, nullptr);
    convtest::TempFolder source, work;
    const int16_t code = convertTable(c, source, work);
    QvxSetErrorInsertSink(nullptr, nullptr);
    EXPECT_EQ(code, c.code) << (inserted.empty() ? 0 : inserted.front().number);
    // A failed conversion leaves no work file; a finished one removes its own.
    EXPECT_TRUE(work.names().empty()) << work.names().front();
    size_t at = 0;
    for (const std::string& text : c.shown) {
      at = lineWith(text, at);
      ASSERT_LT(at, pass1Lines.size()) << "no line with \"" << text << "\" in\n" << allLines();
      ++at;
    }
    if (c.message != 0) {
      const Inserted* m = messageOf(c.message);
      ASSERT_NE(m, nullptr) << allLines();
      ASSERT_EQ(m->inserts.size(), c.inserts.size());
      for (size_t i = 0; i < c.inserts.size(); ++i) {
        if (c.inserts[i] != "*") {
          EXPECT_NE(m->inserts[i].find(c.inserts[i]), std::string::npos) << m->inserts[i];
        }
      }
    }
    for (int number : c.absent) EXPECT_EQ(messageOf(number), nullptr) << number << "\n" << allLines();
  }
}

}  // namespace table_text_test
