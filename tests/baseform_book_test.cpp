// A book built from a few topics with the compiled English dictionary: the
// reader's search finds each topic by the base forms of its words, and no
// topic through a look-alike base form (only is no form of on).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"
#include "tempdir.h"

namespace baseform_book_test {

namespace fs = std::filesystem;

const std::string kBin = QVX_BIN_DIR;

// One topic a word: "only", "things", "taking", "fittings" stand only
// inflected or derived, "on" only in the last topic.
const char kBif[] =
    "<!DOCTYPE Quirepk Public \"+//ISBN 0-517204::ZEV//DTD QuireWright book input format //EN\"><Quirepk>\n"
    "<version level='1.2' codepage=850>\n"
    "<front>\n<bifdoc language='ENU'>\n<tipage>Words\n<title>Words\n</front>\n<body>\n"
    "<h1 id='limits'>Limits\n<p>Only members may enter.\n"
    "<h1 id='storage'>Storage\n<p>Keep your things dry.\n"
    "<h1 id='turns'>Turns\n<p>Taking turns is fair.\n"
    "<h1 id='parts'>Parts\n<p>Brass fittings last long.\n"
    "<h1 id='power'>Power\n<p>Switch the lamp on.\n"
    "</body>\n</Quirepk>\n";

class BaseFormBook : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kBin + "/US.DIC")) GTEST_SKIP() << "US.DIC is not built";
    root = dir.str();
    for (const char* sub : {"install", "work", "book"}) fs::create_directories(root + "/" + sub);
    for (const auto& entry : fs::directory_iterator(kBin))
      fs::create_symlink(entry.path(), root + "/install/" + entry.path().filename().string());
    dir.write("words.bif", kBif);
    qvx::test::ProgramRun run = qvx::test::RunProgram(
        {kBin + "/bif2boo", "--install", root + "/install", "--work", root + "/work", "--instance", "bf",
         "--book", book(), root + "/words.bif"},
        {}, {}, root);
    ASSERT_EQ(run.exit, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("result: 0"), std::string::npos) << run.out;
  }

  std::string book() const { return root + "/book/words.boo"; }

  // The titles of the topics the reader's search lists for the word.
  std::set<std::string> found(const std::string& word) {
    qvx::test::ProgramRun run = qvx::test::RunProgram({kBin + "/bookread", book(), "find", word}, {}, {}, root);
    EXPECT_EQ(run.exit, 0) << run.err;
    std::set<std::string> titles;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
      if (size_t tab = line.find('\t'); tab != std::string::npos) titles.insert(line.substr(tab + 1));
    return titles;
  }

  qvx::test::TempDir dir;
  std::string root;
};

TEST_F(BaseFormBook, EachTopicIsFoundByItsBaseFormsAndNoLookAlike) {
  const std::vector<std::pair<std::string, std::set<std::string>>> searches = {
      {"on", {"Power"}},        // not Limits: only is no form of on
      {"only", {"Limits"}},
      {"thing", {"Storage"}},   // things of thing, not of the
      {"take", {"Turns"}},      // taking, which the spelling data lists alone
      {"fitting", {"Parts"}},   // fittings, which WordNet's fitting of fit had lost
      {"the", {"Power"}},
  };
  for (const auto& [word, titles] : searches) EXPECT_EQ(found(word), titles) << word;
}

}  // namespace baseform_book_test
