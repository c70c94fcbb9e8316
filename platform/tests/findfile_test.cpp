// File search: patterns, case, folders and the end of a search.
#include "qvx/findfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tempdir.h"

namespace {

using qvx::plat::FoundFile;
using qvx::plat::wildcardMatch;

// Checks the Windows-style file search at two levels. A table drives wildcardMatch with patterns
// and names alone, and then real files in a temporary folder go through findFirst and findNext.
// The results are compared as sets, so the order in which the folder is read does not matter.
struct MatchCase {
  const char* pattern;
  const char* name;
  bool match;
};

TEST(Wildcard, WindowsPatterns) {
  const MatchCase cases[] = {
      {"*.*", "BW000000.BIF", true},
      {"*.*", "README", true},  // no point: still every name
      {"*.*", ".hidden", true},
      {"*", "anything.at.all", true},
      {"BW000001.*", "bw000001.icf", true},  // case does not matter
      {"BW000001.*", "BW000001", true},
      {"BW000001.*", "BW0000010.BIF", false},
      {"BW000001.*", "BW000002.BIF", false},
      {"WW*.TMP", "ww12.tmp", true},
      {"WW*.TMP", "WW12.TMPX", false},
      {"WW*.TMP", "XWW1.TMP", false},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"a*b*c", "aXXbYYbZZc", true},
      {"a*b*c", "aXXbYYcZZ", false},
      {"", "", true},
      {"", "a", false},
      {"\x86*", "\x8f" "x", false},  // no case folding above 0x7F
      {"\x86*", "\x86" "x", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

// Folders get a "/" at the end, so one comparison checks names and kinds together.
std::set<std::string> allMatches(const std::string& pattern, int* firstRc) {
  std::set<std::string> names;
  std::unique_ptr<qvx::plat::FileSearch> search;
  FoundFile found;
  *firstRc = qvx::plat::findFirst(pattern, search, found);
  if (*firstRc != 0) return names;
  // findFirst has already filled in the first match, so it is inserted before findNext is asked.
  do names.insert(found.name + (found.isDirectory ? "/" : ""));
  while (qvx::plat::findNext(*search, found) == 0);
  // Asking again after the end must still give 18, the Windows code for no more files.
  EXPECT_EQ(qvx::plat::findNext(*search, found), 18);
  return names;
}

TEST(FileSearch, FindsMatchesAndReportsWindowsErrors) {
  qvx::test::TempDir dir;
  dir.write("BW000000.BIF", "12345");
  dir.write("bw000001.icf");
  dir.write("NOPOINT");
  dir.write("sub/inner.txt");

  int rc = -1;
  // "sub/" appears but neither its inner.txt nor "." and "..": the search stays in one folder and
  // leaves out the dot entries.
  EXPECT_EQ(allMatches(dir.str() + "/*.*", &rc),
            (std::set<std::string>{"BW000000.BIF", "bw000001.icf", "NOPOINT", "sub/"}));
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(allMatches(dir.str() + "/BW000001.*", &rc), std::set<std::string>{"bw000001.icf"});
  EXPECT_TRUE(allMatches(dir.str() + "/BW000002.*", &rc).empty());
  // 2 means the folder is there but nothing matches; 3 below means the folder part is missing or
  // is itself a file.
  EXPECT_EQ(rc, 2);
  EXPECT_TRUE(allMatches(dir.str() + "/missing/*.*", &rc).empty());
  EXPECT_EQ(rc, 3);
  EXPECT_TRUE(allMatches(dir.str() + "/NOPOINT/*.*", &rc).empty());
  EXPECT_EQ(rc, 3);

  std::unique_ptr<qvx::plat::FileSearch> search;
  FoundFile found;
  ASSERT_EQ(qvx::plat::findFirst(dir.str() + "/*.BIF", search, found), 0);
  EXPECT_EQ(found.size, 5u);
  EXPECT_FALSE(found.isDirectory);
}

}  // namespace
