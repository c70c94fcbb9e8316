// The shared library exports exactly the linguistic library's C entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Inspects the built binaries from outside: each check runs nm or readelf through popen and reads
// the printed lines. The exported names must match a fixed list in both directions, the full
// symbol table must hold no fake, and the C caller's needed libraries are narrowed to those
// present in QVX_BIN_DIR. The helper here gathers the exported names into a set, which stays empty
// when popen fails, so the comparison with the list then fails too.
std::set<std::string> definedDynamicSymbols(const std::string& lib) {
  std::set<std::string> names;
  std::string cmd = "nm -D --defined-only " + lib;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return names;
  char line[512];
  while (fgets(line, sizeof line, p)) {
    char addr[64], type[8], name[400];
    // A defined symbol prints as address, type and name, so lines with fewer fields are dropped;
    // each width is one below its buffer to leave room for the terminator.
    if (sscanf(line, "%63s %7s %399s", addr, type, name) == 3) names.insert(name);
  }
  pclose(p);
  return names;
}

const char* const kTokenQueries[] = {
    "NlpGetNextToken",    "NlpGetPrevToken",    "NlpGetTokenType",    "NlpGetNumTrail",
    "NlpGetContent",      "NlpGetStringFlag",   "NlpGetStringAddr",   "NlpGetTokenLen",
    "NlpGetString",       "NlpGetBeginType",    "NlpGetNumComponent", "NlpGetComponent",
    "NlpGetFirstProperty", "NlpGetNextProperty", "NlpGetPval"};

TEST(LexkernExports, OnlyTheLibrarysEntries) {
  std::set<std::string> names = definedDynamicSymbols(LEXKERN_SO);
  std::set<std::string> expected = {"NlpEntry",         "NlpSetDictDef",       "NlpSetSearchPath",
                                    "NlpQrySearchPath", "NlpRegisterCodePage", "NlpMixedMode",
                                    "NlpFindDicts"};
  expected.insert(std::begin(kTokenQueries), std::end(kTokenQueries));
  expected.insert({"NlpIsDelimiter", "NlpSetDelimTable", "NlpQryDelimTable"});
  EXPECT_EQ(names, expected);
}

// The seam's fakes are a test library: nothing of theirs reaches the
// shared library, not even as a hidden symbol.
TEST(LexkernExports, NoFakeInTheLibrary) {
  char cmd[1024];
  std::snprintf(cmd, sizeof cmd, "nm -C %s 2>/dev/null", LEXKERN_SO);
  FILE* p = popen(cmd, "r");
  ASSERT_NE(p, nullptr);
  char line[1024];
  int lines = 0;
  std::string found;
  while (fgets(line, sizeof line, p)) {
    ++lines;
    std::string s(line);
    if (s.find("fake::") != std::string::npos || s.find("Fake") != std::string::npos) found += s;
  }
  pclose(p);
  // With nm's error output discarded, a failed run would leave found empty and look like success;
  // the line count rules that out.
  EXPECT_GT(lines, 0) << "the library has no symbol table to read";
  EXPECT_EQ(found, "");
}

// The outside C caller links the library alone: of the libraries it needs,
// the only one this project builds is liblexkern.so.
TEST(LexkernExports, TheCCallerNeedsOnlyTheLibrary) {
  char cmd[1024];
  std::snprintf(cmd, sizeof cmd, "readelf -d %s", TOKENQUERY_C);
  FILE* p = popen(cmd, "r");
  ASSERT_NE(p, nullptr);
  std::set<std::string> ours;
  char line[1024];
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    size_t open = s.find("(NEEDED)");
    size_t from = s.find('[');
    size_t to = s.find(']');
    if (open == std::string::npos || from == std::string::npos || to < from) continue;
    std::string name = s.substr(from + 1, to - from - 1);
    // A needed library counts as the project's own when a file of that name lies in QVX_BIN_DIR;
    // the rest drop out.
    if (std::filesystem::exists(std::filesystem::path(QVX_BIN_DIR) / name)) ours.insert(name);
  }
  pclose(p);
  EXPECT_EQ(ours, std::set<std::string>{"liblexkern.so"});
}

}  // namespace
