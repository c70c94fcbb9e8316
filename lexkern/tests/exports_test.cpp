// The shared library exports exactly the linguistic library's C entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

std::set<std::string> definedDynamicSymbols(const std::string& lib) {
  std::set<std::string> names;
  std::string cmd = "nm -D --defined-only " + lib;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return names;
  char line[512];
  while (fgets(line, sizeof line, p)) {
    char addr[64], type[8], name[400];
    if (sscanf(line, "%63s %7s %399s", addr, type, name) == 3) names.insert(name);
  }
  pclose(p);
  return names;
}

TEST(LexkernExports, OnlyTheLibrarysEntries) {
  std::set<std::string> names = definedDynamicSymbols(LEXKERN_SO);
  std::set<std::string> expected = {"NlpEntry",         "NlpSetDictDef",       "NlpSetSearchPath",
                                    "NlpQrySearchPath", "NlpRegisterCodePage", "NlpMixedMode"};
  EXPECT_EQ(names, expected);
}

}  // namespace
