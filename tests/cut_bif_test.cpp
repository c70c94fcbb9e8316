// The sample BIF cut short through bif2boo: every cut inside its document or inside a tag
// fails, names where the input ends and keeps the old book; a cut after the document's
// end tag builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runprogram.h"
#include "tempdir.h"

namespace cut_bif_test {

namespace fs = std::filesystem;

const std::string kBin = QVX_BIN_DIR;
const std::string kSample = std::string(QVX_SOURCE_DIR) + "/samples/handbook.bif";
constexpr char kOldBook[] = "the old book, which no failed build may touch";

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(CutBif, ACutInsideTheDocumentFailsAndKeepsTheOldBook) {
  const std::string whole = readAll(kSample);
  ASSERT_GT(whole.size(), 1000u);
  const size_t lastRow = whole.rfind("</tblrow>");
  const size_t endTag = whole.rfind("</Quirepk>");
  ASSERT_NE(lastRow, std::string::npos);
  ASSERT_NE(endTag, std::string::npos);
  ASSERT_EQ(endTag + 11, whole.size()) << "the sample ends with its end tag and a line feed";
  // Where a cut falls inside a tag: just after `what` within the first `tag` of the sample.
  auto inside = [&](const std::string& tag, const std::string& what) {
    const size_t at = whole.find(tag);
    EXPECT_NE(at, std::string::npos) << tag;
    EXPECT_EQ(tag.compare(0, what.size(), what), 0) << what;
    return at + what.size();
  };

  const struct {
    const char* what;
    size_t length;
    const char* message;  // the first error, or nullptr: the book is built
    bool namesTheEnd;     // the message gives the byte where the input ends
  } rows[] = {
      // One per cent ends inside the document type declaration, before the
      // code page is declared: the prescan refuses it.
      {"one per cent", whole.size() / 100, "QVX5014E", false},
      // A tag the input ends in, whatever part of it the cut leaves, is a
      // cut, not a fault of that tag.
      {"in the middle of a row's end tag", lastRow + 4, "QVX5019E", true},
      {"one byte short of the end tag", endTag + 9, "QVX5019E", true},
      {"after a block tag's name", inside("<table id=", "<table"), "QVX5019E", true},
      {"after a block tag's last attribute", inside("<tblentry morerows=1>", "<tblentry morerows=1"),
       "QVX5019E", true},
      {"in a block tag's quoted value", inside("<h2 id='setup'>", "<h2 id='se"), "QVX5019E", true},
      {"in an inline tag's quoted value", inside("<hdref refid='setup'>", "<hdref refid='se"), "QVX5019E",
       true},
      {"in a symbol's value", inside("<sym char=8482>", "<sym char=84"), "QVX5019E", true},
      {"in an inline end tag", inside("</hp2>", "</hp"), "QVX5019E", true},
      {"before the end tag", endTag, "QVX5019E", true},
      {"one byte short: the line feed after the end tag", whole.size() - 1, nullptr, false},
  };
  qvx::test::TempDir dir;
  const std::string root = dir.str();
  for (const char* sub : {"install", "work", "book"}) fs::create_directories(root + "/" + sub);
  for (const auto& entry : fs::directory_iterator(kBin)) {
    if (entry.path().extension() == ".DIC") continue;
    fs::create_symlink(entry.path(), root + "/install/" + entry.path().filename().string());
  }
  dir.write("en.txt", "rope\tnoun\tropes\n");
  qvx::test::ProgramRun dictc =
      qvx::test::RunProgram({kBin + "/dictc", root + "/en.txt", root + "/install/US.DIC"}, {}, {}, root);
  ASSERT_EQ(dictc.exit, 0) << dictc.out << dictc.err;

  const std::string book = root + "/book/handbook.boo";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    dir.write("cut.bif", whole.substr(0, row.length));
    dir.write("book/handbook.boo", kOldBook);
    qvx::test::ProgramRun run = qvx::test::RunProgram(
        {kBin + "/bif2boo", "--install", root + "/install", "--work", root + "/work", "--book", book,
         root + "/cut.bif"},
        {}, {}, root);
    const std::string trace = run.out + run.err;
    EXPECT_TRUE(fs::is_empty(root + "/work")) << "left in the work folder";
    if (row.message == nullptr) {
      EXPECT_EQ(run.exit, 0) << trace;
      EXPECT_NE(readAll(book), kOldBook);
      continue;
    }
    EXPECT_EQ(run.exit, 1) << trace;
    EXPECT_NE(trace.find(row.message), std::string::npos) << trace;
    if (row.namesTheEnd) {
      EXPECT_NE(trace.find("at byte " + std::to_string(row.length) + ". It is cut off or damaged"),
                std::string::npos)
          << trace;
    }
    EXPECT_EQ(readAll(book), kOldBook);
    EXPECT_EQ(trace.find("book: "), std::string::npos) << trace;
  }
}

}  // namespace cut_bif_test
