// A context's search path and dictionary extensions.
#include <gtest/gtest.h>

#include <string>

#include "lexfixture.h"

namespace qvx::lex::test {
namespace {

using Contexts = LexTest;

// The variable is put in place before the context starts, since the start is what picks it up. It
// stays in the environment afterwards, so each call sets or removes it again.
const char* searchPathAfterStart(const char* dictPath) {
  if (dictPath)
    setenv("DICTPATH", dictPath, 1);
  else
    unsetenv("DICTPATH");
  LX_HNLPSERV h = startContext();
  // A non-null marker, so that a null result shows the query wrote to the pointer.
  const char* path = reinterpret_cast<const char*>(1);
  EXPECT_EQ(NlpQrySearchPath(h, &path), 73);
  return path;
}

TEST_F(Contexts, DictPathAtStart) {
  EXPECT_EQ(searchPathAfterStart(nullptr), nullptr);
  EXPECT_EQ(searchPathAfterStart(""), nullptr);
  // An overlong value is dropped, not cut: 300 characters give null, while 255 come back whole.
  EXPECT_EQ(searchPathAfterStart(std::string(300, 'd').c_str()), nullptr);
  EXPECT_STREQ(searchPathAfterStart(std::string(255, 'd').c_str()), std::string(255, 'd').c_str());
  EXPECT_STREQ(searchPathAfterStart("/usr/share/dict;/opt/dicts"), "/usr/share/dict;/opt/dicts");
}

TEST_F(Contexts, SearchPathServices) {
  LX_HNLPSERV h = startContext();
  EXPECT_EQ(NlpSetSearchPath(h, nullptr), 73);  // nothing to empty
  const char* path = nullptr;
  EXPECT_EQ(NlpQrySearchPath(h, &path), 73);
  EXPECT_EQ(path, nullptr);
  EXPECT_EQ(NlpSetSearchPath(h, "/a"), 73);
  EXPECT_EQ(NlpSetSearchPath(h, "/much/longer/path"), 73);
  EXPECT_EQ(NlpQrySearchPath(h, &path), 73);
  EXPECT_STREQ(path, "/much/longer/path");
  EXPECT_EQ(NlpSetSearchPath(h, nullptr), 73);
  EXPECT_EQ(NlpQrySearchPath(h, &path), 73);
  // Emptying a path that was once set leaves an empty string; a context that never had one answers
  // null, as above.
  EXPECT_STREQ(path, "");
  EXPECT_EQ(NlpQrySearchPath(h, nullptr), 25);
  EXPECT_EQ(NlpSetSearchPath(0, "/a"), 28);
  EXPECT_EQ(NlpQrySearchPath(0, &path), 28);
}

TEST_F(Contexts, SearchPathWithoutMemoryLeavesNoDanglingText) {
  LX_HNLPSERV h = startContext();
  ASSERT_EQ(NlpSetSearchPath(h, "/a"), 73);
  failAllocationAfter(1);
  EXPECT_EQ(NlpSetSearchPath(h, "/a/longer/one"), 60);
  // The failed set must have dropped the old "/a" as well, so the marker has to turn into null,
  // not into the earlier text.
  const char* path = reinterpret_cast<const char*>(1);
  EXPECT_EQ(NlpQrySearchPath(h, &path), 73);
  EXPECT_EQ(path, nullptr);
  EXPECT_EQ(findContext(h)->searchPathSize, 0);
  EXPECT_EQ(NlpSetSearchPath(h, "/b"), 73);
}

TEST_F(Contexts, DefaultExtensionsAndOneChangedSlot) {
  LX_HNLPSERV h = startContext();
  const Context& ctx = *findContext(h);
  const char* names[] = {"dic", "dic", "med", "leg", "cpt", "adb", "add", "stb", "stw", "abb", "abr"};
  // The three arrays run in parallel by slot: slot 8 is "stw" with kind 5 and level 16.
  const uint16_t kinds[] = {0, 0, 1, 2, 2, 8, 4, 9, 5, 11, 10};
  const uint16_t levels[] = {21, 23, 23, 23, 23, 16, 16, 16, 16, 16, 16};
  for (int i = 0; i < kExtensionSlots; ++i) {
    EXPECT_STREQ(ctx.extensions[i].text, names[i]) << i;
    EXPECT_EQ(ctx.extensions[i].kind, kinds[i]) << i;
    EXPECT_EQ(ctx.extensions[i].level, levels[i]) << i;
  }
  // Null entries leave their slots alone, so only slot 8 changes, and only in its text: the kind
  // stays 5.
  char* changed[kExtensionSlots] = {};
  changed[8] = const_cast<char*>("lst");
  EXPECT_EQ(NlpSetDictDef(h, changed), 73);
  EXPECT_STREQ(ctx.extensions[8].text, "lst");
  EXPECT_EQ(ctx.extensions[8].kind, 5);
  EXPECT_STREQ(ctx.extensions[7].text, "stb");
  EXPECT_EQ(NlpSetDictDef(h, nullptr), 25);
  EXPECT_EQ(NlpSetDictDef(0, changed), 28);
}

}  // namespace
}  // namespace qvx::lex::test
