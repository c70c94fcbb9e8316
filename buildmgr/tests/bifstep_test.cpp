// The BIF step: the head it writes, what the recogniser and the filters are
// given, and how every missing module or failing answer is reported.
#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <functional>

#include "bm.h"
#include "buildfixture.h"
#include "qvx/buildmgr.h"
#include "qvx/j7jaddr.h"
#include "qvx/buildcmn/paths.h"

namespace qvx::test {
namespace {

using Strings = std::vector<std::string>;

// Tests on this fixture run a build and then look at what the fake filters recorded during it.
class BifStep : public BuildFixture {
 protected:
  // The head as the write filter found it when it was called.
  std::string head() const {
    // An EXPECT does not leave the function, so the next line must still cope with an empty list.
    // It then returns "", and the caller's comparison fails instead of reading past the end.
    // Exactly one call is wanted, so a test that runs two builds has to clear toCalls in between.
    EXPECT_EQ(fake.toCalls.size(), 1u);
    return fake.toCalls.empty() ? "" : fake.toCalls[0].bifAtCall;
  }
};

// Written by hand from the head's definition: the document type with no
// line end, then one line per piece ended by CR LF; the quoted values have
// their apostrophes doubled; title-page texts keep theirs, and their "<"
// is the BIF's literal "<<>".
TEST_F(BifStep, WritesTheHeadOfTheBookInputFormat) {
  // Each optional text needs both its switch and its string, so they are set in pairs here. The
  // list of figures gets a string alone, and the expected head has no line for it.
  con.fSecurity = 1;
  copyField(con.szSecurity, sizeof con.szSecurity, "For Ann's eyes only");
  con.fCopyright = 1;
  copyField(con.szCopyright, sizeof con.szCopyright, "(C) 2024 O'Brien & Co.");
  con.fTableOfCont = 1;
  copyField(con.szTableOfCont, sizeof con.szTableOfCont, "Contents");
  con.fTitlePage = 1;
  copyField(con.szTitlePage, sizeof con.szTitlePage, "Title Page");
  copyField(con.szTitle, sizeof con.szTitle, "Rock 'n' Roll <Basics>");
  copyField(con.szAuthor, sizeof con.szAuthor, "A. Writer");
  copyField(con.szDate, sizeof con.szDate, "2024-01-01");
  copyField(con.szListOfFig, sizeof con.szListOfFig, "Figures");  // switched off
  // Copied after the last change to the notebook, so that any difference found after the run was
  // made by the build.
  const BBOCONINFO before = con;
  run();

  EXPECT_EQ(head(),
            "<!DOCTYPE Quirepk Public \"+//ISBN 0-517204::ZEV//DTD QuireWright book input "
            "format //EN\"><Quirepk>\r\n"
            "<version level='1.2' codepage=850>\r\n"
            "<front>\r\n"
            "<bifdoc sec='For Ann''s eyes only' \r\n"
            " copyr='(C) 2024 O''Brien & Co.' \r\n"
            "language='ENU' \r\n"
            "front='FRONT' \r\n"
            "contents='CONTENTS' \r\n"
            "figures='FIGURES' \r\n"
            "tables='TABLES' \r\n"
            "index='INDEX' \r\n"
            "picture='PICTURE'>\r\n"
            "<tipage>Title Page\r\n"
            "<title>Rock 'n' Roll <<>Basics>\r\n"
            "<author>A. Writer\r\n"
            "<date>2024-01-01\r\n"
            "<toc>Contents\r\n"
            "<revision id='REV1S10N1' char='|'>\r\n");
  // The notebook's fields are never rewritten.
  EXPECT_EQ(std::memcmp(&before, &con, sizeof con), 0);
  EXPECT_EQ(rec.end(), (Status{1101, 100}));
}

TEST_F(BifStep, LeavesOutWhatTheNotebookSwitchesOff) {
  copyField(con.szTitle, sizeof con.szTitle, "A title without its title page");
  copyField(con.szSecurity, sizeof con.szSecurity, "unused");
  con.fListOfTab = 1;
  copyField(con.szListOfTab, sizeof con.szListOfTab, "Tables");
  // The same number is written in two forms: plain in the head, codepage=437, and padded to five
  // digits as the write filter's version, "00437".
  adv.ulCodePage = 437;
  run();
  EXPECT_EQ(head(),
            "<!DOCTYPE Quirepk Public \"+//ISBN 0-517204::ZEV//DTD QuireWright book input "
            "format //EN\"><Quirepk>\r\n"
            "<version level='1.2' codepage=437>\r\n"
            "<front>\r\n"
            "<bifdoc language='ENU' \r\n"
            "front='FRONT' \r\n"
            "contents='CONTENTS' \r\n"
            "figures='FIGURES' \r\n"
            "tables='TABLES' \r\n"
            "index='INDEX' \r\n"
            "picture='PICTURE'>\r\n"
            "<tlist>Tables\r\n"
            "<revision id='REV1S10N1' char='|'>\r\n");
  ASSERT_EQ(fake.toCalls.size(), 1u);
  EXPECT_EQ(fake.toCalls[0].version, "00437");
}

// The type number, written with three digits, is part of the read filter's file name, so answer
// 109 needs w109f32w.so to be linked first. This filter's version is "0A0" followed by the code
// page, as in "0A0850", where the default filter gets the document's subtype.
TEST_F(BifStep, ThePresentationFilterIsToldTheBooksCodePage) {
  link("w109f32w.so");
  fake.sniffAnswer = 109;
  for (uint32_t page : {850u, 437u}) {
    SCOPED_TRACE(page);
    // The calls of the previous pass would otherwise still be counted, and the second pass would
    // find two.
    fake.fromCalls.clear();
    adv.ulCodePage = page;
    run();
    ASSERT_EQ(fake.fromCalls.size(), 1u);
    EXPECT_EQ(fake.fromCalls[0].version, "0A0" + std::to_string(page));
  }
}

TEST_F(BifStep, CallsTheFiltersWithTheirOptionsAndTheLiveRules) {
  fake.subtype = 7;
  // Taken before the run because CleanupBuild frees the rules and sets pRulesData to null.
  // Afterwards only the number is left to compare with.
  const uintptr_t rulesAddress = reinterpret_cast<uintptr_t>(build.pRulesData);
  run();

  // The intermediate file joins the two filters: it is the second path given to the read filter
  // and the first given to the write filter.
  const std::string icf = work + "/BW000000.icf";
  EXPECT_EQ(fake.sniffed, Strings{document});
  ASSERT_EQ(fake.fromCalls.size(), 1u);
  const fake::FilterCall& from = fake.fromCalls[0];
  EXPECT_EQ(from.first, document);
  EXPECT_EQ(from.second, icf);
  EXPECT_EQ(from.version, "7");
  EXPECT_EQ(from.options, (Strings{"/GVRH", "E=" + install + "/"}));
  EXPECT_GT(from.polls, 0);

  ASSERT_EQ(fake.toCalls.size(), 1u);
  const fake::FilterCall& to = fake.toCalls[0];
  EXPECT_EQ(to.first, icf);
  EXPECT_EQ(to.second, work + "/BW000000.bif");
  EXPECT_EQ(to.version, "00850");
  // The vectors are compared element by element, so the order of the options counts as well as
  // their text. Despite its name, errormsghandle carries the address of the rules, in decimal
  // digits.
  EXPECT_EQ(to.options, (Strings{"/rulefile=" + std::string(gen.szRulesFName),
                                 "/errormsghandle=" + std::to_string(rulesAddress),
                                 "/graphiccat=" + work + "/BW000000.fpi", "PICTURE=PICTURE",
                                 "E=" + install + "/", "/GVRH", "/DOC=" + std::string(gen.szDocFName), "200"}));
  // What the filter read through the address, registered for the call: the
  // build's rules as they are.
  EXPECT_TRUE(to.rulesRegistered);
  // The registration has to end with the call, since the build frees the rules afterwards and the
  // address would then stand for memory that is gone.
  EXPECT_EQ(J7JAddressRegistered(rulesAddress, J7J_ADDR_RULES), 0);  // released again
  EXPECT_EQ(to.rules, (Strings{"topic0:Heading 1", "topic0:Chapter", "figure2:Code",
                               "caption0:Figure Caption", "command0:Link"}));
}

// Result 13 is "Conversion canceled by user". From the read filter it is not a failure of the
// step: the write filter is skipped, the BIF keeps the head already written, and the build goes on
// to end with 1101.
TEST_F(BifStep, AReadFilterThatCancelsLeavesTheHeadOnly) {
  fake.from.result = 13;
  // BuildTheBook copies this switch into fDebugFlag, while StartBuildBook first overwrites it from
  // fDebugFlag. With the switch off, CleanupBuild would delete the BIF before the test could read
  // it.
  adv.fSaveBIF = 1;  // debug mode: the work files stay to be looked at
  run();
  EXPECT_TRUE(fake.toCalls.empty());
  EXPECT_EQ(workFiles(), (Strings{"BW000000.bif", "BW000000.icf"}));
  const std::string bif = read(work + "/BW000000.bif");
  const std::string last = "<revision id='REV1S10N1' char='|'>\r\n";
  // Must stop the test: with a shorter file the subtraction below would wrap round and substr
  // would throw.
  ASSERT_GE(bif.size(), last.size());
  EXPECT_EQ(bif.substr(bif.size() - last.size()), last);
  EXPECT_EQ(rec.end(), (Status{1101, 100}));
}

// A work folder so long that the BIF's path cannot fit its field fails
// cleanly instead of running past the field.
TEST_F(BifStep, ABifPathLongerThanItsFieldIsAFailure) {
  // Folder names of at most 60 letters are added until the path has 240 characters or more. From
  // 100 it grows to 161, 222 and then, with 23 letters and a slash, 246; "/BW000000.bif" adds 13
  // and makes 259. The loop's condition keeps 245 minus the length at 6 or more, so the unsigned
  // subtraction cannot wrap.
  std::string deep = work;
  while (deep.size() < 240) deep += "/" + std::string(std::min<size_t>(60, 245 - deep.size()), 'd');
  // The folder has to exist, because the driver checks the work directory before the BIF step and
  // would end the build there with another message.
  std::filesystem::create_directories(deep);
  ASSERT_TRUE(copyField(dirs.szWorkDir, sizeof dirs.szWorkDir, deep + "/"));
  run();
  const std::string bif = deep + "/BW000000.bif";
  // Checks the test's own set-up: where the loop stops depends on the length of the work folder,
  // and a path that still fits would prove nothing.
  ASSERT_GT(bif.size(), sizeof build.szBIFName - 1);
  ASSERT_EQ(rec.messages.size(), 2u);
  EXPECT_EQ(rec.messages[0].number, -1208);
  EXPECT_EQ(rec.messages[0].inserts, (Strings{bif, "258"}));
  EXPECT_EQ(rec.messages[1].number, -552);
  EXPECT_EQ(rec.end(), (Status{1105, 1020}));
  EXPECT_FALSE(std::filesystem::exists(bif));
  // CleanupBuild deletes whatever this field names, so a path cut to fit could point at some other
  // file. An empty field makes it delete nothing.
  EXPECT_EQ(build.szBIFName[0], '\0');
}

// The size counts the closing NUL, so size 4 leaves room for three characters. Mode 1 doubles
// apostrophes and mode 0 only cuts. In "ab'c" with size 4 the pair would need a fourth place, so
// the text ends at "ab" and the c is not pulled forward. With size 5 the pair fits exactly and the
// c is dropped. Sizes 1 and 0 both give an empty text.
TEST(BifText, QuotedValuesDoubleTheirApostrophesWithinTheirSize) {
  const struct {
    const char* text;
    size_t size;
    int mode;
    const char* result;
  } cases[] = {
      {"Ann's", 512, 1, "Ann''s"},
      {"''", 512, 1, "''''"},
      {"Ann's", 512, 0, "Ann's"},
      {"ab'c", 4, 1, "ab"},  // the pair would not fit: neither half is kept
      {"ab'c", 5, 1, "ab''"},
      {"abcdef", 4, 0, "abc"},
      {"abc", 1, 1, ""},
      {"abc", 0, 1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bm::massageText(c.text, c.size, c.mode), c.result) << c.text << " " << c.size;
  // The limit applies to the doubled text: 200 apostrophes become 400 characters, still below 512.
  EXPECT_EQ(bm::massageText(std::string(200, '\''), 512, 1), std::string(400, '\''));
}

// Only "<" is replaced, even as the last character; ">" stays as it is.
TEST(BifText, ALessThanSignInTextIsTheLiteralForm) {
  EXPECT_EQ(bm::literalText("a <b> c<"), "a <<>b> c<<>");
  EXPECT_EQ(bm::literalText("no tags"), "no tags");
}

// Only the user's security and copyright texts have their apostrophes
// doubled; the section names of the language table are written once.
TEST(BifText, SectionNamesKeepTheirApostrophes) {
  BBOGENINFO gen{};
  BBOCONINFO con{};
  BBOADVINFO adv{};
  BBOMSGINFO msg{};
  BBOWNDINFO wnd{};
  // The parts are given by position, so their order here must follow the members of BBOINFO. The
  // record only points at these locals, which therefore have to live until the pieces are made.
  BBOINFO notebook{&gen, &con, &adv, &msg, &wnd, 0};
  std::strcpy(adv.szDictionary, "FRA");
  con.fCopyright = 1;
  std::strcpy(con.szCopyright, "l'auteur");
  char front[] = "Page d'accueil", contents[] = "Sommaire", figures[] = "Figures",
       tables[] = "Tableaux", index[] = "Index de l'ouvrage", picture[] = "Image";
  LANGDATA language{};
  language.pFront = front;
  language.pContents = contents;
  language.pFigures = figures;
  language.pTables = tables;
  language.pIndex = index;
  language.pPicture = picture;
  const Strings pieces = bm::bifHeadPieces(notebook, language, "850");
  const Strings bifdoc(pieces.begin() + 4, pieces.begin() + 13);
  EXPECT_EQ(bifdoc, (Strings{"<bifdoc ", " copyr='l''auteur' \r\n", "language='FRA' \r\n",
                             "front='Page d'accueil' \r\n", "contents='Sommaire' \r\n",
                             "figures='Figures' \r\n", "tables='Tableaux' \r\n",
                             "index='Index de l'ouvrage' \r\n", "picture='Image'>\r\n"}));
}

// The write filter removes its own temporary files by name at the end of
// its conversion; the step's clean-up must not sweep the work folder, which
// another build or the user may share.
TEST_F(BifStep, AFailedStepLeavesTemporaryFilesItDidNotMake) {
  // Names in the style of temporary files, in upper and lower case, so that a sweep by pattern in
  // either case would be noticed.
  const Strings foreign{"WW000001.TMP", "ww424242.tmp"};
  for (const std::string& name : foreign) {
    std::FILE* file = std::fopen((work + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  // The failure comes from the last module of the step, so the intermediate file and the BIF have
  // been handled by then. The final check expects both to be gone and only the two foreign files
  // left.
  fake.to.result = 17;
  run();
  EXPECT_EQ(rec.end(), (Status{1105, 1020}));
  EXPECT_EQ(workFiles(), foreign);
}

// One row of the failure table. The inserts are a function rather than a list because they contain
// paths of the fixture, which does not exist yet when the table is built.
struct ModuleFailure {
  const char* name;
  std::function<void(BuildFixture&, fake::FakeState&)> setUp;
  int message;
  std::function<Strings(const BuildFixture&)> inserts;
};
// Cases show by name in test listings, not as raw bytes.
void PrintTo(const ModuleFailure& c, std::ostream* os) { *os << c.name; }

// Expected inserts; "*" stands for any text (a source line).
bool sameInserts(const Strings& seen, const Strings& expected) {
  // Equal sizes are needed before the loop, which uses one index for both lists.
  if (seen.size() != expected.size()) return false;
  for (size_t i = 0; i < seen.size(); ++i)
    if (expected[i] != "*" && expected[i] != seen[i]) return false;
  return true;
}

std::string inBin(const char* name) { return std::string(QVX_BIN_DIR) + "/" + name; }
// The type is captured by value, since the returned function runs long after this one has
// returned.
auto answer(int16_t type) {
  return [type](BuildFixture&, fake::FakeState& s) { s.sniffAnswer = type; };
}
auto doc() {
  return [](const BuildFixture& f) { return Strings{f.document}; };
}
// A module that is not there: its file and the loader's reason.
auto module(const char* name) {
  // Only the pointer is captured, so the name must outlive the table; the string literals passed
  // below do.
  return [name](const BuildFixture& f) {
    return Strings{f.install + "/" + name + " (cannot open shared object file: No such file or directory)"};
  };
}

class ModuleFailures : public BuildFixture,
                       public ::testing::WithParamInterface<ModuleFailure> {};

// Each failure writes one message of the step, then the driver's 552 (a
// failed filter's own 552 is the only one), ends the build with 1105 and
// 1020, and leaves no BIF behind.
TEST_P(ModuleFailures, AreReportedAndRemoveTheBif) {
  const ModuleFailure& failure = GetParam();
  failure.setUp(*this, fake);
  run();

  // The driver adds its 552 to the step's own message, which makes two. A failed filter already
  // reports 552, so there the first message is also the last.
  const size_t expected = failure.message == -552 ? 1u : 2u;
  // Stops the test on a wrong count, because the lines below index the list.
  ASSERT_EQ(rec.messages.size(), expected) << ::testing::PrintToString(rec.messageNumbers());
  EXPECT_EQ(rec.messages[0].number, failure.message);
  EXPECT_EQ(rec.messages[0].component, "BIF");
  EXPECT_TRUE(sameInserts(rec.messages[0].inserts, failure.inserts(*this)))
      << ::testing::PrintToString(rec.messages[0].inserts);
  EXPECT_EQ(rec.messages.back().number, -552);
  if (expected == 2u) {
    EXPECT_TRUE(rec.messages[1].inserts.empty());
  }
  EXPECT_EQ(rec.end(), (Status{1105, 1020}));
  EXPECT_TRUE(workFiles().empty());
  // A failed BIF step leaves runStages through stopBuild, before BuildBOO is reached.
  EXPECT_TRUE(fake.converterCalls.empty());
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and made of letters and digits. Three rows differ only in the type answered: 44 reports the
// missing module, 19 reports the type by name, and 300, beyond the table of names, counts as not
// recognised.
INSTANTIATE_TEST_SUITE_P(
    Table, ModuleFailures,
    ::testing::Values(
        ModuleFailure{"NoRecogniser",
                      [](BuildFixture& f, fake::FakeState&) { f.unlink("probedoc.so"); },
                      -506, module("probedoc.so")},
        ModuleFailure{"RecogniserWithoutEntry",
                      [](BuildFixture& f, fake::FakeState&) {
                        // A read filter linked under the recogniser's name: the module loads but
                        // has no sniffdoc, which gives 546 rather than 506.
                        f.link("probedoc.so", inBin("w200f32w.so"));
                      },
                      -546,
                      [](const BuildFixture& f) {
                        return Strings{"sniffdoc", f.install + "/probedoc.so"};
                      }},
        ModuleFailure{"NotRecognised", answer(0), -548, doc()},
        ModuleFailure{"CannotOpen", answer(-1), -7018, doc()},
        ModuleFailure{"CannotRead", answer(-2), -518, doc()},
        ModuleFailure{"NoType", answer(-3), -5024, [](const BuildFixture&) { return Strings{}; }},
        ModuleFailure{"RecogniserFault", answer(-9), -6500,
                      [](const BuildFixture&) {
                        return Strings{"buildbif.cpp", "*"};
                      }},
        ModuleFailure{"NoFilterForType44", answer(44), -506, module("w044f32w.so")},
        ModuleFailure{"NoFilterForType19", answer(19), -564,
                      [](const BuildFixture&) { return Strings{"Microsoft RTF"}; }},
        ModuleFailure{"NoFilterForType300", answer(300), -548, doc()},
        ModuleFailure{"ReadFilterWithoutEntry",
                      [](BuildFixture& f, fake::FakeState&) {
                        // The reverse exchange: the recogniser stands in for the read filter and
                        // lacks J7Jfrom.
                        f.link("w200f32w.so", inBin("probedoc.so"));
                      },
                      -546,
                      [](const BuildFixture& f) {
                        return Strings{"J7Jfrom", f.install + "/w200f32w.so"};
                      }},
        ModuleFailure{"ReadFilterFails",
                      [](BuildFixture&, fake::FakeState& s) { s.from.result = 5; },
                      -552,
                      [](const BuildFixture& f) {
                        return Strings{f.install + "/w200f32w.so",
                                       "Invalid data in conversion process"};
                      }},
        ModuleFailure{"ReadFilterFailsUnknown",
                      [](BuildFixture&, fake::FakeState& s) { s.from.result = 99; },
                      -552,
                      [](const BuildFixture& f) {
                        // Result 99 has no text in filterResultText, so the message shows the
                        // number.
                        return Strings{f.install + "/w200f32w.so", "99"};
                      }},
        ModuleFailure{"NoWriteFilter",
                      [](BuildFixture& f, fake::FakeState&) { f.unlink("bifwrite.so"); },
                      -506, module("bifwrite.so")},
        ModuleFailure{"WriteFilterFails",
                      [](BuildFixture&, fake::FakeState& s) { s.to.result = 17; },
                      -552,
                      [](const BuildFixture& f) {
                        return Strings{f.install + "/bifwrite.so",
                                       "Error during seek operation."};
                      }},
        ModuleFailure{"UnsupportedCodePage",
                      [](BuildFixture& f, fake::FakeState&) {
                        // Refused with a message that has no inserts, unlike 850 and 437, which
                        // the other tests build with.
                        f.notebook.pBBOAdvInfo->ulCodePage = 1252;
                      },
                      -9018, [](const BuildFixture&) { return Strings{}; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvx::test
