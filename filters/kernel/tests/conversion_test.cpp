// Whole-file conversions: the argument vector, the ends of a conversion, the
// clean-up, and conversions one after the other in one loading.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "filter_test_support.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/settings.h"
#include "qvx/qvxerror.h"
#include "qvx/qvxres.h"

namespace qvx::filt {
namespace {

using test::Call;
using test::FilterModule;
using test::readFile;
using test::RunConversion;
using test::TempDir;
using test::writeFile;

// Checks whole conversions on two levels. The fixture calls the exported entries of loaded
// plug-ins and reads the arguments they received back from the output file. The later tests hand
// small converter bodies to RunConversion in this program and look at the result, the recorded
// arguments or the settings. Progress reports collect in the shared test::Status() record, which
// has to be cleared before a test counts on it. The numbered options start at /K101, so a dropped
// or reordered one shows up in the comparison.
std::vector<std::string> numberedOptions(int count) {
  std::vector<std::string> options;
  for (int i = 1; i <= count; ++i) options.push_back("/K" + std::to_string(100 + i));
  return options;
}

// The test plug-ins of bin/, loaded by name, with a folder of files.
class PluginConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(to.loaded());
    ASSERT_TRUE(from.loaded());
    toEntry = to.as<J7JConvertFn>(J7J_ENTRY_TO);
    fromEntry = from.as<J7JConvertFn>(J7J_ENTRY_FROM);
    ASSERT_NE(toEntry, nullptr);
    ASSERT_NE(fromEntry, nullptr);
    icf = dir.file("book.icf");
    bif = dir.file("book.bif");
    writeFile(icf, "BODY");
    // The output already has a head, because a "to" conversion appends to the file its caller
    // prepared. Tests that expect an exact file therefore reset it between conversions.
    writeFile(bif, "HEAD\n");
    // The record lives outside the fixture, so reports or a cancel setting from an earlier test
    // would otherwise carry over.
    test::Status() = {};
  }
  // Converts the stream file into the prepared output and answers the entry's code. The option
  // list is a named local because the entry gets pointers into it for the whole call.
  int32_t convertTo(const std::vector<std::string>& options, const char* version = "0",
                    J7JStatusFn status = nullptr) {
    auto list = test::OptionList(options);
    return toEntry(icf.c_str(), bif.c_str(), version, list.data(), status);
  }

  FilterModule to{"J7JTESTT.DLL"};
  FilterModule from{"J7JTESTF.DLL"};
  J7JConvertFn toEntry = nullptr;
  J7JConvertFn fromEntry = nullptr;
  TempDir dir;
  std::string icf, bif;
};

TEST_F(PluginConversion, ThirtyOptionsAndAVersionGiveTheArgumentVector) {
  ASSERT_EQ(convertTo(numberedOptions(30), "1252"), 0);
  // Five fixed entries come first, then the options up to /K125. The five beyond that are dropped
  // without an error, which makes 30 entries in all.
  std::vector<std::string> expected = {"", bif, "/V1252", "/B", "/T=" + icf};
  for (const std::string& option : numberedOptions(25)) expected.push_back(option);
  EXPECT_EQ(readFile(bif), "HEAD\n" + test::ArgumentDump(expected) + "BODY");
}

TEST_F(PluginConversion, VersionTextBecomesTheVArgument) {
  struct Case {
    const char* version;
    const char* argument;
  };
  // A missing or empty version counts as "0". A name found in the plug-in's string table is
  // replaced by its paired value, so "Test Tumbler" gives "/V7". The match is case-sensitive:
  // "test tumbler" passes through as it stands.
  const Case cases[] = {
      {nullptr, "/V0"},       {"", "/V0"},           {"1252", "/V1252"},
      {"Test Tumbler", "/V7"}, {"Second Name", "/V2.5"}, {"test tumbler", "/Vtest tumbler"},
  };
  for (const Case& c : cases) {
    // Without the reset the dump of an earlier case would still be in the file, and the second
    // "/V0" case could pass on the first one's line.
    writeFile(bif, "");
    ASSERT_EQ(convertTo({}, c.version), 0);
    // The dump writes position and argument, so this is argument 2. The closing newline makes the
    // match exact: "/V2" would not pass for "/V2.5".
    std::string expected = std::string("2:") + c.argument + "\n";
    EXPECT_NE(readFile(bif).find(expected), std::string::npos)
        << (c.version ? c.version : "(null)");
  }
}

TEST_F(PluginConversion, Q3qtIgnoresItsOptions) {
  auto q3qt = to.as<J7JConvertFn>("q3qt");
  auto list = test::OptionList({"/K1", "/K2"});
  writeFile(bif, "");
  ASSERT_EQ(q3qt(icf.c_str(), bif.c_str(), "0", list.data(), nullptr), 0);
  EXPECT_EQ(readFile(bif), test::ArgumentDump({"", bif, "/V0", "/B", "/T=" + icf}) + "BODY");
}

TEST_F(PluginConversion, TwoConversionsInOneLoadingBothRunInProcess) {
  ASSERT_EQ(convertTo({"/K1"}), 0);
  std::string first = readFile(bif);
  // The first run appended to the output, so the head is put back to give the second run the same
  // starting point.
  writeFile(bif, "HEAD\n");
  ASSERT_EQ(convertTo({"/K1"}), 0);
  EXPECT_EQ(readFile(bif), first);
}

TEST_F(PluginConversion, CancelEndsWith13AndRemovesWhatTheConversionMade) {
  // "from": the intermediate stream it was writing goes; the source stays.
  std::string source = dir.file("slides.ppt");
  writeFile(source, "SOURCE");
  std::string target = dir.file("out.icf");
  // The first report is answered with a cancel, so percent 0 is also the last report. The options
  // make the converter open temporary and spill files first, and these must be gone from the
  // folder listing too.
  test::Status().cancelAt = 1;
  auto list = test::OptionList({"/XTEMP=3", "/XSPILL"});
  EXPECT_EQ(fromEntry(source.c_str(), target.c_str(), "4", list.data(), &test::RecordStatus),
            J7J_CANCELED);
  EXPECT_EQ(test::Status().reports, std::vector<int32_t>{0});
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"book.bif", "book.icf", "slides.ppt"}));
}

TEST_F(PluginConversion, StatusCallbackSeesEveryStepOfTwo) {
  ASSERT_EQ(convertTo({}, "0", &test::RecordStatus), 0);
  std::vector<int32_t> expected;
  // Steps of two from 0 to 100 make 51 reports, with both ends included and none repeated.
  for (int percent = 0; percent <= 100; percent += 2) expected.push_back(percent);
  EXPECT_EQ(test::Status().reports, expected);
}

TEST_F(PluginConversion, FailedToConversionKeepsTheCallersHeadAndInput) {
  struct Case {
    const char* name;
    bool outputExisted;
    std::vector<std::string> options;
    int32_t result;
  };
  const Case cases[] = {
      {"fatal code in pass 2", true, {"/XPASS2", "/XFAIL=4"}, 4},
      {"cancel in pass 2", true, {"/XPASS2", "/XTEMP=2"}, J7J_CANCELED},
      {"fatal code, output created", false, {"/XPASS2", "/XFAIL=10"}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(icf, "BODY");
    if (c.outputExisted)
      writeFile(bif, "HEAD\n");
    else
      std::remove(bif.c_str());
    test::Status() = {};
    // The cancel comes at the third report; 0 leaves the other cases uncancelled.
    test::Status().cancelAt = c.result == J7J_CANCELED ? 3 : 0;
    EXPECT_EQ(convertTo(c.options, "0", &test::RecordStatus), c.result);
    EXPECT_EQ(readFile(icf), "BODY");
    if (c.outputExisted)
      EXPECT_EQ(readFile(bif), "HEAD\n");
    else
      EXPECT_FALSE(test::fileExists(bif));
    // The folder may hold the input, plus the output if it was there before. A third name would be
    // a temporary file left behind.
    EXPECT_EQ(dir.names().size(), c.outputExisted ? 2u : 1u);
  }
}

TEST_F(PluginConversion, FailedFromConversionRemovesItsOutputUnlessKept) {
  std::string source = dir.file("slides.ppt");
  writeFile(source, "SOURCE");
  std::string target = dir.file("out.icf");
  auto fail = test::OptionList({"/XFAIL=9"});
  EXPECT_EQ(fromEntry(source.c_str(), target.c_str(), "4", fail.data(), nullptr), 9);
  EXPECT_FALSE(test::fileExists(target));
  // With /DT the failed conversion still answers 9, but its partial output stays on disk.
  auto keep = test::OptionList({"/XFAIL=9", "/DT"});
  EXPECT_EQ(fromEntry(source.c_str(), target.c_str(), "4", keep.data(), nullptr), 9);
  EXPECT_TRUE(test::fileExists(target));
  EXPECT_EQ(readFile(source), "SOURCE");
}

TEST_F(PluginConversion, ReadingOnAtTheEndOfInputEndsWithInvalidData) {
  // The converter keeps asking for bytes after the input has ended. The conversion has to end with
  // an error here, or the test would never return.
  EXPECT_EQ(convertTo({"/XLOOP"}), J7J_INVALID_DATA);
  // The next conversion starts afresh.
  writeFile(bif, "HEAD\n");
  EXPECT_EQ(convertTo({}), 0);
}

// ---- in this program: the kernel's ends of a conversion ----------------------------

TEST(ConversionEnd, ResultOfEveryWayToEnd) {
  struct Case {
    const char* name;
    test::Body body;
    int32_t result;
  };
  // err_exit returns to the converter for the non-fatal codes 5 and 12, so the converter's own
  // return value decides the result. It does not return for 3 or for 0: the 9 after err_exit(0) is
  // never reached. The bodies that end by a call or a throw name their return type, because
  // without a return statement it would be deduced as void.
  const Case cases[] = {
      {"main returns 0", [](int, char**) { return 0; }, 0},
      {"main returns a code", [](int, char**) { return 7; }, 7},
      {"non-fatal code, main returns 0",
       [](int, char**) {
         err_exit(5);
         return 0;
       },
       0},
      {"non-fatal code, main returns the status",
       [](int, char**) {
         err_exit(12);
         return w_err == 1 ? last_err : -1;
       },
       12},
      {"non-fatal code gives way to a fatal one",
       [](int, char**) {
         err_exit(5);
         err_exit(3);
         return 0;
       },
       3},
      {"err_exit(0) ends without error",
       [](int, char**) {
         err_exit(0);
         return 9;
       },
       0},
      {"J7JExitFunction(0)", [](int, char**) -> int32_t { J7JExitFunction(0); }, 0},
      {"J7JExitFunction(11)", [](int, char**) -> int32_t { J7JExitFunction(11); }, 11},
      {"out of memory", [](int, char**) -> int32_t { throw std::bad_alloc(); }, 8},
      {"anything else thrown", [](int, char**) -> int32_t { throw std::runtime_error("x"); },
       16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunConversion(c.body), c.result);
    // The running mark must be cleared on the exits by exception as well, or the next conversion
    // would be refused as a second one.
    EXPECT_FALSE(ConversionRunning());
  }
}

TEST(ConversionEnd, StatusWordsStartAfreshEachConversion) {
  RunConversion([](int, char**) {
    err_exit(5);
    return 0;
  });
  // Starts at -1 so that a body that never ran cannot pass for two clean status words.
  int32_t seen = -1;
  RunConversion([&](int, char**) {
    // Both words are packed into one number: a leftover code 5 with the error mark 1 would give
    // 51.
    seen = last_err * 10 + w_err;
    return 0;
  });
  EXPECT_EQ(seen, 0);
}

TEST(ConversionEnd, OptionSettingsStartAfreshEachConversion) {
  RunConversion([](int, char**) {
    FilterSettings& settings = Settings();
    settings.intermediateName = "elsewhere.icf";
    settings.flags = 0x88;
    settings.deleteICFFile = 0;
    settings.filterDirectory = "/filters";
    return 0;
  });
  FilterSettings seen;
  RunConversion([&](int, char**) {
    // The settings are copied while the conversion runs, since the checks come after it has ended.
    seen = Settings();
    return 0;
  });
  EXPECT_EQ(seen.intermediateName, "q3q99int.tmp");
  EXPECT_EQ(seen.flags, 1u);
  EXPECT_EQ(seen.deleteICFFile, 1);
  EXPECT_EQ(seen.filterDirectory, "");
}

TEST(ArgumentVector, BuiltFromTheCallersArguments) {
  struct Case {
    const char* name;
    Direction direction;
    std::string first, second;
    std::vector<std::string> options;
    std::vector<std::string> expected;
  };
  // Far longer than usual path limits, to show that whole conversions do not cut names to a fixed
  // size.
  const std::string longName(5000, 'n');
  const Case cases[] = {
      {"to: output first, stream in /T=", Direction::To, "in.icf", "out.bif", {"A=1"},
       {"", "out.bif", "/V0", "/B", "/T=in.icf", "A=1"}},
      {"from: source first, stream in /T=", Direction::From, "doc.ppt", "out.icf", {},
       {"", "doc.ppt", "/V0", "/B", "/T=out.icf"}},
      {"no stream name: no /T=", Direction::To, "", "out.bif", {"/Q"},
       {"", "out.bif", "/V0", "/B", "/Q"}},
      {"names of any length", Direction::From, longName, "o", {},
       {"", longName, "/V0", "/B", "/T=o"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Call call;
    call.direction = c.direction;
    call.first = c.first;
    call.second = c.second;
    call.options = c.options;
    ASSERT_EQ(RunConversion([](int, char**) { return 0; }, call), 0);
    EXPECT_EQ(test::LastArguments(), c.expected);
  }
}

TEST(ArgumentVector, SubDisplayOptionIsTakenOutOfTheVector) {
  Call call;
  call.first = "in.icf";
  call.second = "out.bif";
  call.options = {"/K1", "/subdisp=12345", "/K2", "/subdisp=678"};
  ASSERT_EQ(RunConversion([](int, char**) { return 0; }, call), 0);
  const auto& args = test::LastArguments();
  // Five fixed entries and four options. The option that is taken out leaves a placeholder, so the
  // count and the positions of the later arguments stay the same.
  ASSERT_EQ(args.size(), 9u);
  EXPECT_EQ(args[6], "//***");
  // Only the first such option is taken.
  EXPECT_EQ(args[8], "/subdisp=678");
}

// Keeps its own copies of the texts, so they can be checked after the reporting call has returned.
struct CapturedMessage {
  int number = 0;
  std::string component;
  std::string text;
};

// The context is the CapturedMessage given to QvxSetErrorSink. Null texts are stored as empty,
// because assigning a null pointer to a std::string is undefined.
void captureMessage(void* context, uint32_t, int number, const char* component,
                    const char* text) {
  auto* message = static_cast<CapturedMessage*>(context);
  message->number = number;
  message->component = component ? component : "";
  message->text = text ? text : "";
}

TEST(ConversionEnd, ASecondConversionWhileOneRunsFailsCleanlyWithAMessage) {
  CapturedMessage message;
  QvxSetErrorSink(&captureMessage, &message);
  int32_t inner = -1;
  int32_t outer = RunConversion([&](int, char**) {
    ConversionCall call;
    call.first = "a";
    call.second = "b";
    // The definition has no functions to call. That is enough, because the call is refused before
    // any converter would run.
    inner = DoConversion(FilterDefinition{nullptr, nullptr, 0}, call);
    return 0;
  });
  // The sink points at a local variable, so it is taken away before that variable goes out of
  // scope.
  QvxSetErrorSink(nullptr, nullptr);
  EXPECT_EQ(outer, 0);
  EXPECT_EQ(inner, J7J_ERR_INTERNAL);
  // The message is reported with a negative number, while its text is stored under the positive
  // 7090.
  EXPECT_EQ(message.number, -7090);
  EXPECT_EQ(message.component, "FIL");
  EXPECT_NE(message.text.find("j7jmt32w"), std::string::npos);
  // The busy state ended with the outer conversion.
  EXPECT_EQ(RunConversion([](int, char**) { return 0; }), 0);
}

TEST(ConversionEnd, TheHandOverMessageHasItsText) {
  FilterModule resources("QVXRES");
  ASSERT_TRUE(resources.loaded());
  auto text = resources.as<QvxResStringFn>(QVX_RES_STRING_ENTRY);
  char buffer[257] = {};
  EXPECT_GT(text(7090, buffer, sizeof buffer), 0);
}

}  // namespace
}  // namespace qvx::filt
