// The plug-in w109f32w as the build manager loads it: its information
// strings, and its entry converting a presentation with the version text
// it is given (its own name in the strings stands for "0").
#include <gtest/gtest.h>

#include "slidconv.h"

namespace qvx::slid {
namespace {

using namespace test;

// Each loading runs its first conversion in this process.
std::string Module() { return filt::test::BinModule("W109F32W.DLL"); }

TEST(Plugin, InformationStrings) {
  filt::test::FilterModule module(Module());
  ASSERT_TRUE(module.loaded());
  auto info = module.as<J7JGetInfoFn>(J7J_ENTRY_GETINFO);
  ASSERT_NE(info, nullptr);
  char buffer[128] = {};
  EXPECT_EQ(info(1, 0, buffer), 1);
  EXPECT_EQ(info(3, 0, buffer), 18);
  EXPECT_STREQ(buffer, "PowerPoint Tumbler");
  EXPECT_EQ(info(4, 0, buffer), 1);
  EXPECT_STREQ(buffer, "0");
  EXPECT_EQ(info(7, 0, buffer), 0);
}

TEST(Plugin, ConvertsWithTheVersionItIsGiven) {
  filt::test::TempDir dir;
  Presentation p;
  p.slides.push_back({{{kBoxType, "caf\xC3\xA9"}}});
  const std::string source = dir.file("show.ppt"), output = dir.file("show.icf");
  filt::test::writeFile(source, WritePresentationFile(p, true));
  const filt::test::OptionList options({"/GVRH", "E=" + dir.path()});
  const struct {
    const char* version;
    std::string out;
  } cases[] = {{"0A0437", "caf\x82\r\n\f"}, {"PowerPoint Tumbler", "caf\xE9\r\n\f"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    filt::test::FilterModule module(Module());
    auto from = module.as<J7JConvertFn>(J7J_ENTRY_FROM);
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from(source.c_str(), output.c_str(), c.version, options.data(), nullptr), 0);
    EXPECT_EQ(filt::test::readFile(output), c.out);
  }
}

}  // namespace
}  // namespace qvx::slid
