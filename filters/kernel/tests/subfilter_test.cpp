// Other filter libraries and the recogniser: the names and folders searched,
// the sub-conversion's options, and the addresses handed over in them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "filter_test_support.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/settings.h"
#include "qvx/j7jaddr.h"

namespace qvx::filt {
namespace {

using test::Call;
using test::readFile;
using test::RunConversion;
using test::TempDir;
using test::writeFile;

// Works in another current folder for a while.
class CurrentFolder {
 public:
  // The old folder is saved before the switch, and the destructor goes back to it. The current
  // folder belongs to the whole process, so relative paths resolve differently everywhere while
  // this object lives. Declare it after the TempDir it enters: it is then destroyed first, and the
  // folder is left before it is removed.
  explicit CurrentFolder(const std::string& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// Throws when the source is missing or the copy fails, so a test cannot go on with a module that
// is not there.
void copyModule(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

std::string testPlugin() { return test::BinModule("J7JTESTT.DLL"); }
// This module loads but is no filter, which makes it the decoy in the tests below as well as the
// recogniser itself.
std::string testRecogniser() { return test::TestModuleDir() + "/j7jtestsniff.so"; }

// Each candidate gets a fresh folder holding just that one file, so a hit can come from no other
// name. The files are empty: the search has to go by existence, not by loading them.
TEST(SubFilterNames, EachCandidateIsFoundWhenItIsTheOnlyOne) {
  struct Case {
    int number;
    // In the table direction 0 goes with an "f" after the number and 1 with a "t". Number 7 is
    // written 007 in the w form and 07 in the others, while 550 and 109 fill three digits in each
    // form.
    int direction;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {550, 0, {"g550f32w.so", "w550f32w.so", "q3q550f.so", "k5k550f.so", "zrv550f.so",
                "nq3q550f.so", "nk5k550f.so"}},
      {7, 1, {"w007t32w.so", "q3q07t.so", "k5k07t.so", "zrv07t.so", "nq3q07t.so",
              "nk5k07t.so"}},
      {109, 0, {"w109f32w.so", "q3q109f.so", "k5k109f.so", "zrv109f.so", "nq3q109f.so",
                "nk5k109f.so"}},
  };
  for (const Case& c : cases) {
    for (const std::string& candidate : c.candidates) {
      SCOPED_TRACE(candidate);
      TempDir dir;
      writeFile(dir.file(candidate), "");
      std::string found;
      // The search answers 0 or -1 in these tests, so a remaining -2 shows that the body never
      // ran.
      int answer = -2;
      RunConversion([&](int, char**) {
        Settings().filterDirectory = dir.path();
        answer = MakeGraphConvName(found, c.number, c.direction);
        return 0;
      });
      EXPECT_EQ(answer, 0);
      EXPECT_EQ(found, dir.file(candidate));
    }
  }
}

// The two folders hold different names for the same number, so the path that comes back tells
// which folder was used. An empty given folder and an unset one must both lead to the current
// folder.
TEST(SubFilterNames, TheGivenFolderComesBeforeTheCurrentOne) {
  TempDir given, current, empty;
  writeFile(given.file("zrv07t.so"), "");
  writeFile(current.file("w007t32w.so"), "");
  CurrentFolder inside(current.path());
  struct Case {
    std::string filterDirectory;
    std::string expected;
  };
  // The expected paths come from current_path() and not from current.path(), because the system
  // may report the folder with symbolic links resolved when the temporary folder lies behind one.
  const Case cases[] = {
      {given.path(), given.file("zrv07t.so")},
      {empty.path(), std::filesystem::current_path().string() + "/w007t32w.so"},
      {"", std::filesystem::current_path().string() + "/w007t32w.so"},
  };
  for (const Case& c : cases) {
    std::string found;
    RunConversion([&](int, char**) {
      Settings().filterDirectory = c.filterDirectory;
      EXPECT_EQ(MakeGraphConvName(found, 7, 1), 0);
      EXPECT_EQ(CheckGraphicConvExist(7, 1), 0);
      // No file for number 8 exists in either folder, so this is the "not found" answer beside the
      // hit for 7.
      EXPECT_EQ(CheckGraphicConvExist(8, 1), -1);
      return 0;
    });
    EXPECT_EQ(found, c.expected);
  }
}

TEST(SubFilterNames, TheFiltersOwnFolderComesBeforeTheCurrentOne) {
  // A copy of the test plug-in in a folder with a working sub-filter; the
  // current folder holds a module of that name that is no filter.
  TempDir own, current;
  copyModule(testPlugin(), own.file("j7jtestt.so"));
  // The same plug-in plays both parts: it is the outer filter, and under this name it is the
  // sub-filter for number 7.
  copyModule(testPlugin(), own.file("q3q07t.so"));
  // Were the current folder searched first, this decoy would be picked and the line "SUB=0"
  // checked at the end would not appear.
  copyModule(testRecogniser(), current.file("q3q07t.so"));
  writeFile(own.file("in.icf"), "SUB");
  writeFile(own.file("out.bif"), "");
  CurrentFolder inside(current.path());
  // The name contains a slash, so FilterModule loads this very copy and not the one in the bin
  // folder. That matters because the copy's own folder is what the search has to start from.
  test::FilterModule module(own.file("j7jtestt.so"));
  auto entry = module.as<J7JConvertFn>(J7J_ENTRY_TO);
  ASSERT_NE(entry, nullptr);
  auto options = test::OptionList({"/XSUB=7"});
  ASSERT_EQ(entry(own.file("in.icf").c_str(), own.file("out.bif").c_str(), "0", options.data(),
                  nullptr),
            0);
  EXPECT_NE(readFile(own.file("out.bif")).find("SUB=0\n"), std::string::npos);
}

class SubConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    copyModule(testPlugin(), filters.file("q3q07t.so"));
    writeFile(work.file("sub.icf"), "PICTURE");
    // The status log is one static object for the whole test program, so reports of an earlier
    // test would otherwise still be in it.
    test::Status() = {};
  }
  // Runs ConvertGraphicFile(7, "to") inside a conversion of this program.
  int convert(Call call, int subLaunchMode = 0, int deleteICF = 1) {
    int answer = -2;
    call.first = work.file("outer.icf");
    call.second = work.file("outer.bif");
    RunConversion(
        [&](int, char**) {
          FilterSettings& settings = Settings();
          settings.filterDirectory = filters.path();
          // Width and height come back in the sub-filter's arguments as "/GS100:200".
          settings.graphicFrameWidth = 100;
          settings.graphicFrameHeight = 200;
          settings.subLaunchMode = subLaunchMode;
          settings.deleteICFFile = deleteICF;
          // Cleared first, so a size found afterwards was written during this call.
          GraphicObjectExtents = {0, 0};
          // Number 7 in direction 1 leads to q3q07t.so, which SetUp placed in `filters`.
          answer = ConvertGraphicFile(7, 1, work.file("sub.icf").c_str(),
                                      work.file("sub.bif").c_str(), "0");
          extents = GraphicObjectExtents;
          return 0;
        },
        call);
    return answer;
  }
  // The plug-in writes its argument lines first and the input bytes after them. The input
  // "PICTURE" has no line end, so cutting behind the last '\n' leaves exactly the argument lines.
  // With no '\n' at all, npos + 1 wraps to 0 and the result is empty.
  std::string subArguments() {
    std::string bytes = readFile(work.file("sub.bif"));
    return bytes.substr(0, bytes.rfind('\n') + 1);
  }

  // Modules and documents live in separate folders, so the search for a sub-filter sees nothing
  // but the modules a test put there.
  TempDir filters, work;
  J7JGraphicExtents extents{};
};

TEST_F(SubConversion, GetsItsOptionsAndReportsThePictureSize) {
  Call call;
  call.options = {"-verbose", "/K1"};
  ASSERT_EQ(convert(call, 0, 0), 0);
  EXPECT_EQ(extents.width, 640);
  EXPECT_EQ(extents.height, 480);
  // Addresses travel between filters as decimal text inside an option.
  std::string extentsAddress =
      std::to_string(reinterpret_cast<uintptr_t>(&GraphicObjectExtents));
  // ArgumentDump numbers its lines, so this comparison fixes the order and the count of the
  // arguments as well as their texts. The caller's options come last: "-verbose" arrives as
  // "-*erbose", whereas "/K1" arrives unchanged.
  EXPECT_EQ(subArguments(),
            test::ArgumentDump({"", work.file("sub.bif"), "/V0", "/B", "/T=" + work.file("sub.icf"),
                    "/GEX" + extentsAddress, "/GS100:200", "/DT", "/B",
                    "/*=" + work.file("outer.icf"), "-*erbose", "/K1"}));
  EXPECT_EQ(readFile(work.file("sub.bif")).substr(subArguments().size()), "PICTURE");
  // The record is lent for the time of the call only.
  EXPECT_EQ(J7JAddressRegistered(reinterpret_cast<uintptr_t>(&GraphicObjectExtents),
                                 J7J_ADDR_EXTENTS),
            0);
}

// Both kinds of failure give the same answer 1: first no module exists for number 7, then one
// exists that is no filter.
TEST_F(SubConversion, MissingOrWrongLibraryAnswersOne) {
  std::filesystem::remove(filters.file("q3q07t.so"));
  EXPECT_EQ(convert({}), 1);
  // A module without the filter information entry is no filter.
  copyModule(testRecogniser(), filters.file("q3q07t.so"));
  EXPECT_EQ(convert({}), 1);
  // Neither attempt may leave an output file behind.
  EXPECT_FALSE(test::fileExists(work.file("sub.bif")));
}

// Records nothing, unlike RecordStatus. Any entry in the log therefore proves that the other
// routine was called.
int32_t QVX_STDCALL otherStatus(int32_t) { return 0; }

TEST_F(SubConversion, DisplayRoutineGoesOnOnlyWhenThisProcessRegisteredIt) {
  auto address = reinterpret_cast<uintptr_t>(&test::RecordStatus);
  for (bool registered : {true, false}) {
    SCOPED_TRACE(registered);
    // The first pass leaves reports in the shared log, and the second pass must find it empty.
    test::Status() = {};
    if (registered) J7JRegisterAddress(address, J7J_ADDR_STATUS);
    Call call;
    call.options = {"/subdisp=" + std::to_string(address)};
    EXPECT_EQ(convert(call), 0);
    // Each registration is paired with a release; a leftover one would make the unregistered pass
    // meet a known address.
    if (registered) J7JReleaseAddress(address, J7J_ADDR_STATUS);
    // An unknown address is passed over silently: the conversion still answers 0, but no report
    // arrives.
    EXPECT_EQ(test::Status().reports.empty(), !registered);
  }
}

TEST_F(SubConversion, WithSubLaunchModeTheOwnCallbackReportsAndSubdispIsPassedOn) {
  auto other = reinterpret_cast<uintptr_t>(&otherStatus);
  J7JRegisterAddress(other, J7J_ADDR_STATUS);
  Call call;
  call.status = test::RecordStatusProc();
  call.options = {"/subdisp=" + std::to_string(other)};
  EXPECT_EQ(convert(call, 1), 0);
  J7JReleaseAddress(other, J7J_ADDR_STATUS);
  // The log can be filled by RecordStatus alone, so the caller's own routine was used and not the
  // one named in "/subdisp=".
  EXPECT_FALSE(test::Status().reports.empty());
  // The sub-conversion received "/subdisp=<address>" and took it out.
  std::string args = subArguments();
  EXPECT_NE(args.find("7://***\n"), std::string::npos);
  EXPECT_EQ(args.find("subdisp"), std::string::npos);
}

TEST(SubConversionAddresses, AnAddressThisProcessNeverLentIsNotWritten) {
  TempDir dir;
  writeFile(dir.file("in.icf"), "X");
  // Values other than zero, so that clearing the record would show up as well as a real size.
  J7JGraphicExtents mine = {1, 2};
  test::FilterModule module("J7JTESTT.DLL");
  auto entry = module.as<J7JConvertFn>(J7J_ENTRY_TO);
  auto options =
      test::OptionList({"/GEX" + std::to_string(reinterpret_cast<uintptr_t>(&mine))});
  // The entry must still answer 0: an address that was not registered is ignored and does not make
  // the conversion fail.
  ASSERT_EQ(entry(dir.file("in.icf").c_str(), dir.file("out.bif").c_str(), "0",
                  options.data(), nullptr),
            0);
  EXPECT_EQ(mine.width, 1);
  EXPECT_EQ(mine.height, 2);
}

TEST(Recogniser, FirstExistingNameIsAsked) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> modules;  // name, source
    int32_t type;
  };
  // The modules are placed under the names given, and 109 is the type the test recogniser answers.
  // An empty folder gives 0, the same answer as a module that cannot recognise anything.
  const Case cases[] = {
      {{}, 0},
      {{{"sniffdoc.so", testRecogniser()}}, 109},
      {{{"vevoreziz.so", testRecogniser()}}, 109},
      // The first that exists is the one: a module without the entry answers 0.
      {{{"probedoc.so", testPlugin()}, {"sniffdoc.so", testRecogniser()}}, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const auto& [name, source] : c.modules) copyModule(source, dir.file(name));
    writeFile(dir.file("doc.ppt"), "D");
    // Both start at -1, which no case expects, so a value that was never set fails the comparison.
    int32_t subtype = -1, type = -1;
    RunConversion([&](int, char**) {
      Settings().filterDirectory = dir.path();
      type = J7JGetFileFormat(dir.file("doc.ppt"), &subtype);
      return 0;
    });
    EXPECT_EQ(type, c.type);
    // The subtype is compared just where a type was recognised; nothing is required of it when the
    // answer is 0.
    if (c.type) {
      EXPECT_EQ(subtype, 4);
    }
  }
}

}  // namespace
}  // namespace qvx::filt
