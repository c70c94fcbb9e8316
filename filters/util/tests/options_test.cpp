// Filter options: the option forms, configuration files, the argument
// vector of a conversion, and settings that start afresh every conversion.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "filter_test_support.h"
#include "qvx/filt/options.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

using test::TempDir;

// The settings outlive a single test, so they are reset before it as well as after it: a test
// neither sees what an earlier one left nor leaves its own behind.
class FilterOptions : public ::testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }
  static void resetAll() {
    ResetSettings();
    ResetOptionSettings();
  }
};

FilterSettings& kernel() { return Settings(); }
OptionSettings& opts() { return qvx::filt::Options(); }

// flags is what CmdParseLine must answer for the text, 0 for an option that only changes settings.
// check runs after the parse and looks at the settings; it is a std::function because one check
// captures the long path.
struct OptionCase {
  std::string text;
  uint32_t flags;
  std::function<void()> check;
};

TEST_F(FilterOptions, FormsAndWhatTheySet) {
  // 6 + 4990 + 4 = 5000 characters, to show that a long name is stored whole.
  const std::string longPath = "/work/" + std::string(4990, 'n') + ".icf";
  // Related forms share bits: /PE answers 0x0008, and /PC answers 0x0028, which holds that bit
  // too. The graphics flags start from 1, so /gvr ends at 1 | 0x90, and the H of /GVRH adds 0x400.
  const OptionCase cases[] = {
      {"/rulefile=/books/rules/guide.rul", 0,
       [] { EXPECT_EQ(opts().rulesFile, "/books/rules/guide.rul"); }},
      {"/errormsghandle=18446744073709551614", 0,
       [] {
         // 2^64 - 2 is too large for a signed 64-bit number. The handle is stored as text and
         // turned into a number only in this check, so no digit may be lost on the way.
         EXPECT_EQ(opts().messageHandle, "18446744073709551614");
         EXPECT_EQ(std::strtoull(opts().messageHandle.c_str(), nullptr, 10),
                   18446744073709551614ull);
       }},
      {"/graphiccat=/work/BW000001.fpi", 0,
       [] { EXPECT_EQ(opts().graphicsPath, "/work/BW000001.fpi"); }},
      {"PICTURE=Grafik", 0, [] { EXPECT_EQ(opts().pictureLabel, "Grafik"); }},
      {"/picture=Bild", 0, [] { EXPECT_EQ(opts().pictureLabel, "Bild"); }},
      {"E=/opt/quarn/bin", 0, [] { EXPECT_EQ(kernel().filterDirectory, "/opt/quarn/bin"); }},
      {"200", 0, [] { EXPECT_EQ(opts().readFilterNumber, 200); }},
      {"/GVRH", 0, [] { EXPECT_EQ(opts().graphicsFlags, 1u | 0x490u); }},
      {"/gvr", 0, [] { EXPECT_EQ(opts().graphicsFlags, 1u | 0x90u); }},
      {"/GRER", 0, [] { EXPECT_EQ(opts().graphicsFlags, 1u | 0x40u); }},
      {"/G1", 0,
       [] {
         // /G1 leaves the graphics flags at 0, without the 1 that the other graphics forms here
         // keep.
         EXPECT_TRUE(opts().firstGraphics);
         EXPECT_EQ(opts().graphicsFlags, 0u);
       }},
      {"/CP850", 0, [] { EXPECT_EQ(opts().codePage, 850); }},
      {"/CP50", 0, [] { EXPECT_EQ(opts().codePage, 0); }},
      {"/CP10000", 0, [] { EXPECT_EQ(opts().codePage, 0); }},
      {"-bt", 0, [] { EXPECT_EQ(kernel().batchName, "/books/guide.bti"); }},
      {"/BT=run.bti", 0, [] { EXPECT_EQ(kernel().batchName, "run.bti"); }},
      {"/PE=\"my list.lst\"", 0x0008, [] { EXPECT_EQ(kernel().exceptionListName, "my list.lst"); }},
      {"/PE", 0x0008, [] { EXPECT_EQ(kernel().exceptionListName, "except.lst"); }},
      {"/P", 0x0040, [] {}},
      {"/PC", 0x0028, [] {}},
      {"/PID=77", 0, [] { EXPECT_EQ(opts().pidValue, 77); }},
      {"/T=" + longPath, 0, [longPath] { EXPECT_EQ(kernel().intermediateName, longPath); }},
      {"/B", 0x0001, [] {}},
      {"/N", 0x0080, [] {}},
      {"/NRtext", 0x0200, [] { EXPECT_EQ(opts().rText, "text"); }},
      {"/INx=5", 0x0400, [] { EXPECT_EQ(opts().inValue, 5); }},
      {"/INFO", 0x0002, [] { EXPECT_EQ(opts().inValue, -1); }},  // not the "IN" form: "I"
      {"/OUab=3", 0x0400, [] { EXPECT_EQ(opts().ouValue, 3); }},
      {"/ON", 0, [] { EXPECT_EQ(opts().outputMode, 2u); }},
      {"/OD", 0, [] { EXPECT_EQ(opts().outputMode, 12u); }},
      {"/DT", 0, [] { EXPECT_EQ(kernel().deleteICFFile, 0); }},
      {"/GS640:480", 0,
       [] {
         EXPECT_EQ(kernel().graphicFrameWidth, 640);
         EXPECT_EQ(kernel().graphicFrameHeight, 480);
       }},
      {"/GI=0A1B2C3D", 0,
       [] { EXPECT_EQ(opts().giData, (std::array<uint8_t, 4>{0x0A, 0x1B, 0x2C, 0x3D})); }},
      {"/GTF=7", 0, [] { EXPECT_EQ(opts().gtfNumbers, std::vector<int32_t>{7}); }},
      {"/V0437", 0, [] { EXPECT_EQ(opts().version, "0437"); }},
      {"/V" + std::string(40, '9'), 0, [] { EXPECT_EQ(opts().version, std::string(29, '9')); }},
      {"/Q99999999999999999999", 0, [] { EXPECT_EQ(opts().qValue, INT32_MAX); }},
      {"/Q", 0, [] { EXPECT_EQ(opts().qValue, 0); }},
      {"/RF=/refs", 0,
       [] {
         EXPECT_TRUE(opts().referenceFiles);
         EXPECT_EQ(opts().referenceDirectory, "/refs");
       }},
      {"/RL=/refs/list", 0, [] { EXPECT_EQ(opts().referenceList, "/refs/list"); }},
      {"/Rtext", 0x0100, [] { EXPECT_EQ(opts().rText, "text"); }},
      {"/SETUP=Always", 0, [] { EXPECT_EQ(GetDefSettings()[1], 2); }},
      {"/SETUP=Never", 0, [] { EXPECT_EQ(GetDefSettings()[1], 0); }},
      {"/CMD=Colour=blue=x", 0,
       [] {
         // The name is found whatever its case, and the value ends at the next =, so "blue=x"
         // gives blue. An unknown name answers 0.
         std::string value;
         EXPECT_EQ(j7jGetCmdLineOption("colour", value), 1);
         EXPECT_EQ(value, "blue");
         EXPECT_EQ(j7jGetCmdLineOption("shade", value), 0);
       }},
      {"//***", 0, [] {}},  // a sub-display option the kernel took out
      {"/Z", 0, [] {}},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    resetAll();
    // Set again after each reset, since -bt makes /books/guide.bti from it.
    opts().documentName = "/books/guide.icf";
    EXPECT_EQ(CmdParseLine(c.text), c.flags);
    c.check();
  }
}

TEST_F(FilterOptions, BatchNameFromTheDocument) {
  // Only an extension in the last part of the path is replaced. Without one, .bti is added, and
  // the point that starts .hidden does not count as the start of an extension.
  const struct {
    const char* document;
    const char* batch;
  } cases[] = {
      {"D:\\x\\book.bif", "D:\\x\\book.bti"},
      {"/books/guide.icf", "/books/guide.bti"},
      {"/books/v1.2/guide", "/books/v1.2/guide.bti"},  // a point in a folder name stays
      {"/books/.hidden", "/books/.hidden.bti"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    opts().documentName = c.document;
    CmdParseLine("-bt");
    EXPECT_EQ(kernel().batchName, c.batch);
  }
}

TEST_F(FilterOptions, NamesContinueOverPlainArguments) {
  CmdParseLine("/Sab");
  CmdParseLine("c");
  CmdParseLine("d");
  EXPECT_EQ(opts().sName, "ab c d");
  // Any option ends the continuation: a plain argument is an option again.
  CmdParseLine("/Xabc");
  CmdParseLine("more");
  CmdParseLine("/B");
  // /B has closed the name that /X opened. Without it this text would be added to "abc more"
  // instead of setting the filter folder.
  CmdParseLine("E=/bin");
  EXPECT_EQ(opts().xName, "abc more");
  EXPECT_EQ(kernel().filterDirectory, "/bin");
}

TEST_F(FilterOptions, TheBuildManagersArgumentVector) {
  std::vector<std::string> texts = {"",
                                    "/work/BW000001.bif",
                                    "/V0437",
                                    "/B",
                                    "/T=/work/BW000001.icf",
                                    "/rulefile=/books/sample.rul",
                                    "/errormsghandle=140737488355328",
                                    "/graphiccat=/work/BW000001.fpi",
                                    "PICTURE=PICTURE",
                                    "E=/opt/quarn/bin",
                                    "/GVRH",
                                    "200"};
  std::vector<char*> argv;
  // argv points into the strings of texts, which therefore must not change or go away before
  // options() returns.
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  // The count and the pointer leave out the first two entries, yet options() finds the document
  // name in the entry just before the pointer. The pointer must therefore lie inside a full
  // argument vector, not at the start of one that holds only options.
  EXPECT_EQ(options(static_cast<int>(texts.size()) - 2, argv.data() + 2), 0);
  // This bit is what /B answers, but it is there without /B too: the conversion given only "200"
  // in the last test also ends with flags of 1.
  EXPECT_EQ(kernel().flags, 1u);
  EXPECT_EQ(GetARG0_BasePath(), "");
  EXPECT_EQ(opts().documentName, "/work/BW000001.bif");
  EXPECT_EQ(opts().version, "0437");
  EXPECT_EQ(kernel().intermediateName, "/work/BW000001.icf");
  EXPECT_EQ(opts().rulesFile, "/books/sample.rul");
  EXPECT_EQ(opts().messageHandle, "140737488355328");
  EXPECT_EQ(opts().graphicsPath, "/work/BW000001.fpi");
  EXPECT_EQ(opts().pictureLabel, "PICTURE");
  EXPECT_EQ(kernel().filterDirectory, "/opt/quarn/bin");
  EXPECT_EQ(opts().graphicsFlags, 1u | 0x490u);
  EXPECT_EQ(opts().readFilterNumber, 200);
}

// Adds a folder to the fixture. gtest makes a new fixture object for each test, so the settings
// are reset here as well and each test has its own TempDir.
class ConfigurationFiles : public FilterOptions {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    std::string path = dir.file(name);
    test::writeFile(path, text);
    return path;
  }
  TempDir dir;
};

TEST_F(ConfigurationFiles, LinesGiveTheirFlags) {
  // The answers of the lines are joined by OR: /PE with 0x0008 and /N with 0x0080 give 0x0088. A
  // Ctrl-Z ends the reading, so the /N behind it does not count.
  const struct {
    const char* name;
    std::string text;
    uint32_t flags;
  } cases[] = {
      {"two lines", "/PE\r\n/N\r\n", 0x0088},
      {"spaces and empty lines", "   /PE\n\n\r\n   /N", 0x0088},
      {"cut at Ctrl-Z", "/PE\n\x1A/N\n", 0x0008},
      {"settings too", "/rulefile=/r.rul\n/TW\n", 0x1000},
      {"empty", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadConfiguration(write("options.cfg", c.text)), c.flags);
  }
  // Still set from the fourth case, as the loop resets nothing and the empty file changes nothing.
  EXPECT_EQ(opts().rulesFile, "/r.rul");
  // A missing file, or a folder in its place, counts as a file with no options.
  EXPECT_EQ(LoadConfiguration(dir.file("missing.cfg")), 0u);
  EXPECT_EQ(LoadConfiguration(dir.path()), 0u);
}

TEST_F(ConfigurationFiles, ThroughTheCOptionAndTheDocumentEntry) {
  std::string path = write("flags.cfg", "/PE\n/N\n");
  EXPECT_EQ(CmdParseLine("/C=" + path), 0x0088u);

  std::vector<std::string> texts = {"", "-c=" + path, "/TW"};
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  // The count covers /TW alone. The -c entry stands in the document's place, one before the
  // pointer, and its file is read from there.
  options(1, argv.data() + 2);
  EXPECT_EQ(kernel().flags, 1u | 0x0088u | 0x1000u);
}

TEST_F(ConfigurationFiles, AFileThatNamesItselfIsReadOnce) {
  std::string a = dir.file("a.cfg"), b = dir.file("b.cfg");
  // a names b, and b names both a and itself, the latter spelled with /./ so that comparing the
  // names as written would not be enough. Each file adds its flag, 0x0080 and 0x0008, and the
  // loading ends instead of going round.
  write("a.cfg", "/N\n/C=" + b + "\n");
  write("b.cfg", "/PE\n/C=" + a + "\n/C=" + dir.path() + "/./b.cfg\n");
  EXPECT_EQ(LoadConfiguration(a), 0x0088u);
}

TEST_F(FilterOptions, ReferenceFileNames) {
  // Has to run before /RF is given: without that option the name comes back unchanged.
  EXPECT_EQ(FixReferenceFileName("/books/guide.doc", "C:\\pics\\a.bmp"), "C:\\pics\\a.bmp");
  CmdParseLine("/RF");
  EXPECT_EQ(FixReferenceFileName("/books/guide.doc", "C:\\pics\\a.bmp"), "/books/a.bmp");
  EXPECT_EQ(FixReferenceFileName("/books/guide.doc", "pics/b.gif"), "/books/b.gif");
  CmdParseLine("/RF=/refs");
  EXPECT_EQ(FixReferenceFileName("/books/guide.doc", "pics/b.gif"), "/refs/b.gif");
}

TEST_F(FilterOptions, Addresses) {
  // The part before the colon is the high half and the part after it the low half, both in hex. In
  // the third example the first eight characters are "1:234567", and 0x234567 keeps its low 16
  // bits, 0x4567.
  EXPECT_EQ(make_addr("12:3ab"), 0x001203ABu);
  EXPECT_EQ(make_addr("ffff:1"), 0xFFFF0001u);
  EXPECT_EQ(make_addr("1:23456789"), 0x00014567u);  // eight characters, 16 bits each
  EXPECT_EQ(make_addr(""), 0u);
}

// The option settings of one conversion do not reach the next one run in
// the same loading of the filter.
TEST_F(FilterOptions, SettingsDoNotSurviveIntoTheNextConversion) {
  struct Seen {
    std::string rulesBefore;  // what the converter finds before it parses
    uint32_t flags;
    std::string rules, handle, picture, exceptions, folder, xName;
    int32_t readFilter;
    uint32_t graphics;
  };
  std::vector<Seen> seen;
  auto body = [&](int argc, char** argv) {
    // Has to be read before options(), which could replace a value left by the conversion before.
    std::string before = opts().rulesFile;
    options(argc - 2, argv + 2);
    // The values follow the order of the fields in Seen. Most of them are strings, so two that
    // change places would still compile.
    seen.push_back({before, kernel().flags, opts().rulesFile, opts().messageHandle, opts().pictureLabel,
                    kernel().exceptionListName, kernel().filterDirectory, opts().xName,
                    opts().readFilterNumber, opts().graphicsFlags});
    return 0;
  };
  TempDir dir;
  test::writeFile(dir.file("in.icf"), "text");
  test::Call first;
  first.first = dir.file("in.icf");
  first.second = dir.file("out.bif");
  // /Xname is the last option, so its name is still open for plain arguments when this conversion
  // ends. The second conversion starts with the plain "200", which would become part of that name
  // if the state were carried over.
  first.options = {"/rulefile=/r.rul", "/errormsghandle=1234", "PICTURE=Bild", "/PE=mine.lst",
                   "E=/filters", "/GVRH", "/Xname"};
  ASSERT_EQ(test::RunConversion(body, first), 0);
  test::Call second = first;
  second.options = {"200"};
  ASSERT_EQ(test::RunConversion(body, second), 0);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].rules, "/r.rul");
  EXPECT_EQ(seen[0].flags, 1u | 0x0008u);
  EXPECT_EQ(seen[0].xName, "name");
  const Seen& next = seen[1];
  EXPECT_EQ(next.rulesBefore, "");
  // A fresh conversion is not all empty: the flags and the graphics flags start at 1 and the
  // exception list at except.lst.
  EXPECT_EQ(next.flags, 1u);
  EXPECT_EQ(next.rules, "");
  EXPECT_EQ(next.handle, "");
  EXPECT_EQ(next.picture, "");
  EXPECT_EQ(next.exceptions, "except.lst");
  EXPECT_EQ(next.folder, "");
  EXPECT_EQ(next.xName, "");  // and "200" was not taken as more of the name
  EXPECT_EQ(next.readFilter, 200);
  EXPECT_EQ(next.graphics, 1u);
}

}  // namespace
}  // namespace qvx::filt
