// Bad .aff/.dic input answers with the file, the line and what is wrong; a failed write keeps the old file.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "pairfiles.h"

namespace {

using hunspelltest::readPair;
using hunspelltest::TempDir;

// Checks how faults are reported and how the lemma file is replaced. A table of faulty pairs runs
// through one parameterised test, which writes each pair to a fresh folder, reads it and compares
// the file, line and reason of the InputError. The remaining tests cover a missing pair and
// writeLemmaFile when it succeeds, when the write is cut short and when the folder does not exist.
struct BadInput {
  const char* name;
  std::string aff;
  std::string dic;
  const char* file;  // "test.aff" or "test.dic"
  std::size_t line;
  const char* reason;  // part of the message
};

// A complete affix file with one rule, for rows whose fault lies in the .dic file.
const char kOneSuffix[] = "SFX A Y 1\nSFX A 0 s .\n";

const BadInput kBadInputs[] = {
    {"UnknownFlagType", "FLAG wide\n", "1\nword\n", "test.aff", 1, "unknown flag type \"wide\""},
    {"HeaderWithoutCount", "SFX A Y many\n", "1\nword\n", "test.aff", 1, "an affix class begins with"},
    {"HeaderWithoutCrossMark", "PFX A 0 1\n", "1\nword\n", "test.aff", 1, "an affix class begins with"},
    {"FewerRulesThanAnnounced", "SFX A Y 2\nSFX A 0 s .\n", "1\nword\n", "test.aff", 1,
     "announces more SFX rules"},
    {"RuleOfAnotherClassTooEarly", "SFX A Y 2\nSFX A 0 s .\nSFX B 0 t .\n", "1\nword\n", "test.aff", 3,
     "class A needs 1 more SFX rules"},
    {"DirectiveAmongRules", "SFX A Y 2\nSFX A 0 s .\nTRY abc\n", "1\nword\n", "test.aff", 3,
     "class A needs 1 more SFX rules"},
    {"RuleWithoutAdd", "SFX A Y 1\nSFX A 0\n", "1\nword\n", "test.aff", 2, "needs a flag, strip, add"},
    {"UnclosedCondition", "SFX A Y 1\nSFX A 0 s [ab\n", "1\nword\n", "test.aff", 2, "unclosed ["},
    {"EmptyConditionSet", "SFX A Y 1\nSFX A 0 s []\n", "1\nword\n", "test.aff", 2, "empty set"},
    {"ContinuationNeverDefined", "SFX A Y 1\nSFX A 0 s/Q .\n", "1\nword\n", "test.aff", 2,
     "flag Q is used but never defined"},
    {"WordFlagNeverDefined", kOneSuffix, "2\nword/A\nthing/AB\n", "test.dic", 3,
     "flag B is used but never defined"},
    {"UnknownCharacterSet", "# header\nSET NO-SUCH-SET-42\n", "1\nword\n", "test.aff", 2,
     "unknown character set"},
    {"AffixLineNotUtf8", std::string("SET UTF-8\nTRY a\xE4\n"), "1\nword\n", "test.aff", 2,
     "not text in character set UTF-8"},
    {"WordLineNotUtf8", "SET UTF-8\n", std::string("2\nword\nw\xE4rd\n"), "test.dic", 3,
     "not text in character set UTF-8"},
    {"OddLongFlags", "FLAG long\nSFX Aa Y 1\nSFX Aa 0 s .\n", "1\nword/AaB\n", "test.dic", 2,
     "odd number of characters"},
    {"NumericFlagNotANumber", "FLAG num\nSFX 1 Y 1\nSFX 1 0 s .\n", "1\nword/1,x\n", "test.dic", 2,
     "\"x\" is not a numeric flag"},
    {"NumericFlagTooLarge", "FLAG num\n", "1\nword/70000\n", "test.dic", 2, "outside 1-65535"},
    {"AliasOutOfRange", "AF 1\nAF A\nSFX A Y 1\nSFX A 0 s .\n", "1\nword/2\n", "test.dic", 2,
     "names no AF flag list"},
    {"FirstDicLineNotACount", kOneSuffix, "word/A\n", "test.dic", 1, "number of words"},
    {"WordMissing", kOneSuffix, "1\n po:noun\n", "test.dic", 2, "no word"},
};

class HunspellBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(HunspellBadInput, NamesFileLineAndFault) {
  const BadInput& bad = GetParam();
  TempDir dir;
  try {
    readPair(dir, bad.aff, bad.dic);
    // Reached only when the pair is read without an error; FAIL also leaves the test.
    FAIL() << "accepted";
  } catch (const qvx::hunspell::InputError& e) {
    EXPECT_EQ(e.file(), dir.str() + "/" + bad.file);
    EXPECT_EQ(e.line(), bad.line);
    // The table holds only part of each message, so the rest of the wording may change freely.
    EXPECT_NE(e.reason().find(bad.reason), std::string::npos) << e.reason();
    EXPECT_EQ(std::string(e.what()), e.file() + ":" + std::to_string(bad.line) + ": " + e.reason());
  }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits for GoogleTest to take it.
INSTANTIATE_TEST_SUITE_P(Table, HunspellBadInput, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HunspellBadInput, MissingFileIsNamed) {
  TempDir dir;
  try {
    qvx::hunspell::readHunspell(dir.str() + "/none.aff", dir.str() + "/none.dic");
    FAIL() << "accepted";
  } catch (const qvx::hunspell::InputError& e) {
    EXPECT_EQ(e.file(), dir.str() + "/none.aff");
    EXPECT_EQ(e.line(), 0u);
  }
}

// One entry has a category and one has none, so the written text also shows the empty middle
// column. It comes to 34 bytes, more than the limit set in the failing test.
qvx::hunspell::LemmaList twoLemmas() {
  qvx::hunspell::LemmaList list;
  list.entries = {{"city", "noun", {"cities", "city"}}, {"go", "", {"go", "went"}}};
  return list;
}

TEST(HunspellLemmaFile, ReplacesTheFileWithTheCompleteList) {
  TempDir dir;
  const std::string path = dir.write("lemmas.txt", "old\n");
  qvx::hunspell::writeLemmaFile(twoLemmas(), path);
  EXPECT_EQ(hunspelltest::readFile(path), "city\tnoun\tcities\tcity\ngo\t\tgo\twent\n");
  // The temporary file must be gone too, having been renamed.
  EXPECT_EQ(hunspelltest::namesIn(dir), std::vector<std::string>{"lemmas.txt"});
}

// A write that fails half way (the file-size limit) leaves the old file as it
// was and no temporary file behind.
TEST(HunspellLemmaFile, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.write("lemmas.txt", "old\n");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
  // write fail with an error that replaceFile can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Ten bytes of the 34 fit, so the write fails after part of the text is in the temporary file.
  // Only the soft limit is lowered, so it can be raised again.
  small.rlim_cur = 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    qvx::hunspell::writeLemmaFile(twoLemmas(), path);
  } catch (const std::runtime_error&) {
    // Only noted here, so that the limit and the handler are restored before anything is checked.
    threw = true;
  }
  // The limit holds for the whole process; left in place, it would also cut off files written by
  // later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(threw);
  EXPECT_EQ(hunspelltest::readFile(path), "old\n");
  EXPECT_EQ(hunspelltest::namesIn(dir), std::vector<std::string>{"lemmas.txt"});
}

// The temporary file belongs beside the target, so without the folder it cannot even be created.
TEST(HunspellLemmaFile, MissingFolderIsAnError) {
  TempDir dir;
  EXPECT_THROW(qvx::hunspell::writeLemmaFile(twoLemmas(), dir.str() + "/no/such/lemmas.txt"),
               std::runtime_error);
}

}  // namespace
