// The sample notebook built by bookbuild: its document is the sample
// intermediate stream (type 200, through the pass-through read filter), the
// install folder holds the built modules and a placeholder for the book
// language's dictionary (the build only checks that it exists). The build
// gets past the BIF step without a message of it and ends where the
// converter's missing parts stop it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"
#include "tempdir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The numbers of the messages written as "QVX1234E text".
std::vector<int> MessageNumbers(const std::string& text) {
  std::vector<int> numbers;
  static const std::regex message("QVX([0-9]{4})[EW]");
  for (std::sregex_iterator it(text.begin(), text.end(), message), end; it != end; ++it)
    numbers.push_back(std::stoi((*it)[1]));
  return numbers;
}

TEST(SampleBuild, GetsThroughTheConverterToTheBookFileBuilder) {
  qvx::test::TempDir dir;
  const std::string root = dir.str();
  const std::string bin = QVX_BIN_DIR;
  for (const char* sub : {"install", "store", "work", "book"}) fs::create_directories(root + "/" + sub);
  for (const auto& entry : fs::directory_iterator(bin))
    fs::create_symlink(entry.path(), root + "/install/" + entry.path().filename().string());
  // The dictionary of U.S. English: a placeholder until real dictionaries exist.
  dir.write("install/US.DIC", "placeholder");
  dir.write("store/quarn7-defaults.ini", ReadAll(bin + "/quarn7-defaults.ini") +
                                             "DocumentDir=" + bin + "/\nRuleDir=" + bin +
                                             "/\nBookDir=" + root + "/book/\nWorkDir=" + root +
                                             "/work/\n");

  qvx::test::ProgramRun run = qvx::test::RunProgram(
      {bin + "/bookbuild", "--settings", root + "/store",
       std::string(QVX_SOURCE_DIR) + "/samples/sample-notebook.txt"},
      {"QUARN7BIN=" + root + "/install/"}, {"QUARN7"}, root);

  EXPECT_EQ(run.exit, 1) << run.out << run.err;
  // The BIF step ran to its end: the converter's first status follows it.
  size_t bifStep = run.out.find("[ 37%] QVX1002W");
  ASSERT_NE(bifStep, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("QVX1012W", bifStep), std::string::npos) << run.out;
  // Every message is the converter's: none of the BIF step, its filters or
  // the dictionary check. The converter gets to the book file builder, which
  // cannot use the placeholder as a dictionary, and the book is not built.
  EXPECT_NE(run.out.find("QVX1018W"), std::string::npos) << run.out;
  std::vector<int> messages = MessageNumbers(run.err);
  EXPECT_NE(std::find(messages.begin(), messages.end(), 5032), messages.end()) << run.err;
  for (int number : messages) {
    EXPECT_GE(number, 5000) << run.err;
    EXPECT_LT(number, 6000) << run.err;
  }
  EXPECT_NE(run.out.find("QVX1105W"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_empty(root + "/book"));
}

}  // namespace
