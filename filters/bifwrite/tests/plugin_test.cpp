// The write filter as the build manager meets it: the plug-in bifwrite.so
// loaded by name from the module folder, its entry J7Jto called with the
// build manager's options.
#include <gtest/gtest.h>

#include "bifw_test_support.h"
#include "qvx/j7j.h"
#include "qvx/j7jaddr.h"
#include "qvx/qvxres.h"
#include "qvx/buildcmn/rulesdata.h"

namespace qvx::bifw::test {
namespace {

using qvx::filt::test::FilterModule;
using qvx::filt::test::OptionList;
using qvx::filt::test::readFile;
using qvx::filt::test::writeFile;

struct PluginRun {
  int32_t result;
  std::string bif;
};

PluginRun RunPlugin(const std::string& stream, const std::string& head,
                    const std::vector<std::string>& options, const char* version = "00850") {
  FilterModule filter("bifwrite.DLL");
  EXPECT_TRUE(filter.loaded());
  auto to = filter.as<J7JConvertFn>(J7J_ENTRY_TO);
  EXPECT_NE(to, nullptr);
  if (!to) return {-1, {}};
  TempDir dir;
  writeFile(dir.file("doc.bif"), head);
  OptionList list(options);
  int32_t result =
      to(stream.c_str(), dir.file("doc.bif").c_str(), version, list.data(), nullptr);
  return {result, readFile(dir.file("doc.bif"))};
}

TEST(Plugin, ConvertsThroughItsEntryAsTheBuildManagerCallsIt) {
  TempDir dir;
  writeFile(dir.file("small.icf"), SmallStream());
  PluginRun run = RunPlugin(dir.file("small.icf"), Data("small-head.bif"),
                            BuildManagerOptions("", 0, dir.file("doc.fpi")));
  EXPECT_EQ(run.result, J7J_OK);
  EXPECT_EQ(run.bif, Data("small.bif"));
  // The graphics catalogue the build manager named was made.
  EXPECT_TRUE(qvx::filt::test::fileExists(dir.file("doc.fpi")));
}

// The rules are read in place only through an address this process
// registered; otherwise the rules file is read (here: a missing one).
TEST(Plugin, RulesAddressOnlyWhenRegistered) {
  TempDir dir;
  writeFile(dir.file("doc.icf"), Record("SYT", {"Normal"}) + "text");
  RULESDATA rules{};
  uint64_t address = reinterpret_cast<uintptr_t>(&rules);
  std::vector<std::string> options =
      BuildManagerOptions(dir.file("missing.rul"), address, dir.file("doc.fpi"));
  for (bool registered : {true, false}) {
    SCOPED_TRACE(registered ? "registered" : "not registered");
    if (registered) J7JRegisterAddress(address, J7J_ADDR_RULES);
    MessageLog log;
    PluginRun run = RunPlugin(dir.file("doc.icf"), "", options);
    if (registered) J7JReleaseAddress(address, J7J_ADDR_RULES);
    EXPECT_EQ(run.result, J7J_OK);
    EXPECT_EQ(log.numbered(7026).size(), registered ? 0u : 1u);
  }
}

TEST(Plugin, TheSampleDocumentConverts) {
  const std::string head = "<!DOCTYPE x>\r\n<Quirepk>\r\n";
  TempDir dir;
  MessageLog log;
  PluginRun run = RunPlugin(std::string(QVX_BIN_DIR) + "/sample.icf", head,
                            BuildManagerOptions(std::string(QVX_BIN_DIR) + "/sample.rul", 0,
                                                dir.file("doc.fpi")));
  EXPECT_EQ(run.result, J7J_OK);
  EXPECT_EQ(run.bif.compare(0, head.size(), head), 0);
  EXPECT_NE(run.bif.find("</rear>\r\n</quirepk>\r\n"), std::string::npos);
  EXPECT_TRUE(log.all().empty());
}

TEST(Plugin, EveryMessageHasItsText) {
  FilterModule resources("QVXRES");
  ASSERT_TRUE(resources.loaded());
  auto text = resources.as<QvxResStringFn>(QVX_RES_STRING_ENTRY);
  ASSERT_NE(text, nullptr);
  for (unsigned number : {7003u, 7024u, 7025u, 7026u}) {
    char buffer[257] = {};
    EXPECT_GT(text(number, buffer, sizeof buffer), 0) << "no text for " << number;
  }
}

}  // namespace
}  // namespace qvx::bifw::test
