// Rules files of the current level: writing, reading, damage.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "qvx/os.h"
#include "qvx/rulesio.h"
#include "rulesfixture.h"

using namespace rulestest;

namespace {

// Code page 0 is not one the reader accepts, so a test that finds 850 or 999 afterwards knows the
// reader stored it.
RulesPtr emptyRules() { return RulesPtr(newRules(0)); }

// Rules with an item in every stored list, several in some.
RulesPtr fullRules() {
  RulesPtr r(newRules(1252));
  // Names, outline index, keyword and flag all change with g, so items that land in the wrong
  // group or member show up. Group 11, for instance, gets "Heading 12", index 11, "kw11" and flag
  // 33.
  for (uint16_t g = 0; g < 12; ++g)
    addRule(&r->pTopicData[g], {1, "Heading " + std::to_string(g + 1), g, "kw" + std::to_string(g),
                                "[0-9]+", uint16_t(g * 3)});
  // A second item in group 0 checks list order, and its empty keyword and number check empty
  // texts.
  addRule(&r->pTopicData[0], {2, "Title", 7, "", "", 1});
  for (int g = 0; g < 3; ++g) addName(&r->pFigureData[g], "Figure " + std::to_string(g));
  addName(&r->pFigureData[2], "Code");
  for (int g = 0; g < 2; ++g) addRule(&r->pCaptionData[g], {1, "Cap" + std::to_string(g)});
  for (int g = 0; g < 4; ++g) addRule(&r->pAlertData[g], {1, "Alert" + std::to_string(g)});
  for (int g = 0; g < 9; ++g) addRule(&r->pReferenceData[g], {3, "Ref" + std::to_string(g)});
  // The longest texts that fit: 32 characters and a NUL fill the 33-byte name, 118 and a NUL the
  // 119-byte fields. The flag takes the highest 16-bit value.
  addRule(&r->pReferenceData[8], {3, std::string(32, 'R'), 0, std::string(118, 'k'),
                                  std::string(118, 'n'), 0xFFFF});
  addName(&r->pTermList[0], "Term");
  addName(&r->pTermList[1], "Definition");
  addName(&r->pCommandStyle[0], "Link command");
  addName(&r->pCommentData, "Remark");  // not stored
  addRule(&r->pIgnoreData, {1, "Hidden"});  // not stored
  return r;
}

// The comment and ignore lists are left out, since a written file does not carry them and
// fullRules() fills both.
void expectSameStoredLists(const RULESDATA& a, const RULESDATA& b) {
  EXPECT_EQ(a.ulCodePage, b.ulCodePage);
  for (int g = 0; g < 12; ++g) EXPECT_EQ(rulesOf(a.pTopicData[g]), rulesOf(b.pTopicData[g]));
  for (int g = 0; g < 3; ++g) EXPECT_EQ(namesOf(a.pFigureData[g]), namesOf(b.pFigureData[g]));
  for (int g = 0; g < 2; ++g) EXPECT_EQ(rulesOf(a.pCaptionData[g]), rulesOf(b.pCaptionData[g]));
  for (int g = 0; g < 4; ++g) EXPECT_EQ(rulesOf(a.pAlertData[g]), rulesOf(b.pAlertData[g]));
  for (int g = 0; g < 9; ++g)
    EXPECT_EQ(rulesOf(a.pReferenceData[g]), rulesOf(b.pReferenceData[g]));
  for (int g = 0; g < 2; ++g) EXPECT_EQ(namesOf(a.pTermList[g]), namesOf(b.pTermList[g]));
  EXPECT_EQ(namesOf(a.pCommandStyle[0]), namesOf(b.pCommandStyle[0]));
}

class RulesFile : public ::testing::Test {
 protected:
  // GetRulesFileData adds the names of QUARN7EXCLUDE to the comment list, so a value in the
  // tester's environment would change the results. Being a member, the setting lasts for the whole
  // test.
  void SetUp() override { exclude_ = std::make_unique<EnvVar>("QUARN7EXCLUDE", nullptr); }

  // Reads a file made of the given bytes.
  uint16_t read(const ByteVec& bytes, RulesPtr& into) {
    // A fresh record is needed for each read, because the reader appends to the lists it finds.
    into = emptyRules();
    return GetRulesFileData(dir_.write("in.rul", bytes).c_str(), into.get(), 0);
  }
  uint16_t read(const ByteVec& bytes) {
    RulesPtr r;
    return read(bytes, r);
  }

  ScratchDir dir_;
  std::unique_ptr<EnvVar> exclude_;
};

// ---- round trip and golden bytes --------------------------------------------------

TEST_F(RulesFile, EveryStoredListSurvivesAWriteAndARead) {
  RulesPtr written = fullRules();
  const std::string path = dir_.path("full.rul");
  // A failed write ends the test here, as there would be no file worth reading back.
  ASSERT_EQ(WriteRulesFileData(path.c_str(), written.get(), 0), 0);

  RulesPtr back = emptyRules();
  ASSERT_EQ(GetRulesFileData(path.c_str(), back.get(), 0), 0);
  expectSameStoredLists(*written, *back);
  EXPECT_EQ(back->pCommentData, nullptr) << "the comment list is not stored";
  EXPECT_EQ(back->pIgnoreData, nullptr) << "the ignore list is not stored";
  EXPECT_TRUE(wellFormed(*back));
}

TEST_F(RulesFile, SmallFileHasTheExpectedBytes) {
  // One rule and one name are enough to place each record by hand. In the bytes below, 850 is
  // 0x0352 and appears low byte first as 52 03; the rule length 277 is 0x0115 and appears as 15
  // 01.
  RulesPtr r(newRules(850));
  addRule(&r->pTopicData[0], {1, "H1", 2, "A", "", 5});
  addName(&r->pFigureData[2], "Code");
  const std::string path = dir_.path("small.rul");
  ASSERT_EQ(WriteRulesFileData(path.c_str(), r.get(), 0), 0);
  const ByteVec bytes = readFile(path);

  // Header, code page record, first group record and the start of the rule.
  const ByteVec start = {'B', 'R', '2', '0', '0', '2', 0, 0,          // header
                         0xFF, 31, 0, 4, 0, 0x52, 0x03, 0, 0,         // code page 850
                         0xFF, 16, 0, 2, 0, 0, 0,                     // topic group 0
                         0xFF, 32, 0, 0x15, 0x01, 1, 0, 'H', '1', 0}; // rule, 277 bytes
  // The size is asserted first, because the range built on the next line would run past the end of
  // a shorter file.
  ASSERT_GE(bytes.size(), start.size());
  EXPECT_EQ(ByteVec(bytes.begin(), bytes.begin() + start.size()), start);
  // 8 + 9 + 33 group records of 7 + a rule (5 + 277) + a name (5 + 41) + 5.
  EXPECT_EQ(bytes.size(), 8u + 9 + 33 * 7 + 282 + 46 + 5);

  // The same file is built again record by record with FileBytes, so a difference behind the
  // hand-written start is found as well. The groups must be listed even where their lists are
  // empty.
  FileBytes expected;
  expected.head().codePage(850).group(16, 0).rule({1, "H1", 2, "A", "", 5});
  for (uint16_t g = 1; g < 12; ++g) expected.group(16, g);
  expected.group(17, 0).group(17, 1).group(17, 2).name("Code");
  // These pairs are group type and group count. Their 18 groups and the 12 topic and 3 figure
  // groups above make the 33 group records counted in the size check.
  for (auto [type, count] : {std::pair{18, 2}, {19, 4}, {20, 9}, {23, 2}, {24, 1}})
    for (int g = 0; g < count; ++g) expected.group(uint16_t(type), uint16_t(g));
  expected.end();
  EXPECT_EQ(bytes, expected.bytes());
}

TEST_F(RulesFile, StaleBytesInMemoryNeverReachTheFileAndWritesRepeatExactly) {
  RulesPtr r(newRules(437));
  addRule(&r->pTopicData[3], {1, "Heading"});
  addName(&r->pTermList[1], "Term");
  // Leftovers behind the NUL, as an editor that shortened a name leaves them.
  std::memcpy(r->pTopicData[3]->pInspecData->szStyleName + 8, "OLDNAME", 7);
  // "Term" has its NUL at index 4, so the leftovers start at index 5, out of sight of string
  // functions but still inside the field. "Heading" ends at index 7, which is why the other copy
  // starts at 8.
  std::memcpy(r->pTermList[1]->szStyleName + 5, "junk", 4);
  const std::string a = dir_.path("a.rul"), b = dir_.path("b.rul");
  ASSERT_EQ(WriteRulesFileData(a.c_str(), r.get(), 0), 0);
  ASSERT_EQ(WriteRulesFileData(b.c_str(), r.get(), 0), 0);
  const ByteVec bytes = readFile(a);
  // Two writes of the same record must agree byte for byte; leaked memory contents or pointers are
  // what could make them differ.
  EXPECT_EQ(bytes, readFile(b));

  FileBytes clean;
  clean.head().codePage(437).emptySections().end();
  // Compared with a file of empty sections, one rule adds 5 + 277 bytes and one name 5 + 41.
  EXPECT_EQ(bytes.size(), clean.bytes().size() + 282 + 46);
  // Built from iterators, the string keeps the zero bytes of the file, so find searches all of it
  // and does not stop at the first NUL.
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.find("OLDNAME"), std::string::npos);
  EXPECT_EQ(text.find("junk"), std::string::npos);
}

// ---- reading ------------------------------------------------------------------

TEST_F(RulesFile, HeaderOnlyFileReadsAsEmptyListsWithItsCodePage) {
  RulesPtr r;
  // The file also holds a code page and an end record, without which it would be damaged. With no
  // group records, each section steps back over the end record until the command style accepts it.
  ASSERT_EQ(read(FileBytes().head().codePage(999).end().bytes(), r), 0);
  EXPECT_EQ(r->ulCodePage, 999u);
  RulesPtr empty = emptyRules();
  empty->ulCodePage = 999;
  expectSameStoredLists(*r, *empty);
}

// These four values are the list in readCurrentSections; 1250 and 0 appear among the damage cases
// as refused ones.
TEST_F(RulesFile, EveryAcceptedCodePageReads) {
  for (uint32_t cp : {437u, 850u, 1252u, 999u}) {
    RulesPtr r;
    EXPECT_EQ(read(FileBytes().head().codePage(cp).end().bytes(), r), 0) << cp;
    EXPECT_EQ(r->ulCodePage, cp);
  }
}

TEST_F(RulesFile, TextsReadFromAFileEndInsideTheirFields) {
  // A style rule whose fields are filled to the last byte, no NUL anywhere.
  ByteVec data = FileBytes::ruleData({1, std::string(33, 'S'), 0, std::string(119, 'K'),
                                      std::string(119, 'N'), 0});
  // The 41 bytes cover the 33-byte name and the 8 unused bytes behind it, so the letters would end
  // up in the links if the decoder did not skip them.
  ByteVec name(41, 'F');
  RulesPtr r;
  ASSERT_EQ(read(FileBytes().head().codePage(850).group(16, 0).record(32, data)
                     .group(17, 0).record(34, name).end().bytes(), r), 0);
  // Checked before the texts are looked at, since the lines below walk the lists and read the
  // fields as strings.
  ASSERT_TRUE(wellFormed(*r));
  const auto rules = rulesOf(r->pTopicData[0]);
  ASSERT_EQ(rules.size(), 1u);
  // 33 stored letters come back as 32, because the last byte of the field has to hold the NUL; in
  // the same way 119 become 118 for the keyword and the number.
  EXPECT_EQ(rules[0].name, std::string(32, 'S'));
  EXPECT_EQ(rules[0].keyword, std::string(118, 'K'));
  EXPECT_EQ(rules[0].number, std::string(118, 'N'));
  EXPECT_EQ(namesOf(r->pFigureData[0]), std::vector<std::string>{std::string(32, 'F')});
}

struct DamageCase {
  const char* what;
  ByteVec bytes;
};

// A valid beginning that each case can build on, so what is appended, or left out, is the cause of
// the failure.
FileBytes start() { return std::move(FileBytes().head().codePage(850)); }

std::vector<DamageCase> damageCases() {
  // The groups run from 0 to 12 without a gap, so the order check passes them all and only the
  // count check can refuse number 12.
  FileBytes thirteen = start();
  for (uint16_t g = 0; g < 13; ++g) thirteen.group(16, g);
  thirteen.end();
  // The same for a smaller section: figure groups 0 to 2 exist, and number 3 is one too many.
  FileBytes fourFigures = start();
  for (uint16_t g = 0; g < 4; ++g) fourFigures.group(17, g);
  FileBytes insideRecord = start();
  // The head promises 277 bytes and 100 follow, so the head reads well and the failure comes from
  // the short read in RulesIn::data.
  insideRecord.group(16, 0).recordHead(32, 277).raw(ByteVec(100, 'x'));
  // Several cases fail in a later section than the one they seem to concern. A style rule after
  // figure group 0 is no item of that section, so it yields; the caption section then meets the
  // rule with no group of its own and refuses it. An end record with data fails because isEnd()
  // also wants a length of 0.
  return {
      {"topic groups 0, 1, 3", start().group(16, 0).group(16, 1).group(16, 3).end().bytes()},
      {"a group record repeated", start().group(16, 0).group(16, 0).end().bytes()},
      {"first group numbered 1", start().group(16, 1).end().bytes()},
      {"thirteen topic groups", thirteen.bytes()},
      {"four figure groups", fourFigures.end().bytes()},
      {"a second command-style group", start().group(24, 0).group(24, 1).end().bytes()},
      {"a style rule before its group", start().rule({1, "H"}).end().bytes()},
      {"a style name before its group", start().name("N").end().bytes()},
      {"a caption rule before its group",
       start().group(16, 0).group(17, 0).rule({1, "A"}).group(18, 0).end().bytes()},
      {"a file ending inside a record", insideRecord.bytes()},
      {"a file ending inside a record head", start().raw({0xFF, 16}).bytes()},
      {"no end record", start().emptySections().bytes()},
      {"no end record after the code page", start().bytes()},
      {"a record of another type after the command style",
       start().group(24, 0).group(99, 0).end().bytes()},
      {"code page 1250", FileBytes().head().codePage(1250).end().bytes()},
      {"code page 0", FileBytes().head().codePage(0).end().bytes()},
      {"no code page record", FileBytes().head().group(16, 0).end().bytes()},
      {"nothing after the header", FileBytes().head().bytes()},
      {"a short header", ByteVec{'B', 'R', '2', '0', '0'}},
      {"a marker other than 0xFF", start().raw({0xFE, 0xFF, 0xFF, 0, 0}).bytes()},
      {"a code page record of 2 bytes", FileBytes().head().record(31, {0x52, 0x03}).end().bytes()},
      {"a group record of 4 bytes", start().record(16, {0, 0, 0, 0}).end().bytes()},
      {"a style rule of 276 bytes",
       start().group(16, 0).record(32, ByteVec(276, 0)).end().bytes()},
      {"a style rule of 281 bytes",
       start().group(16, 0).record(32, ByteVec(281, 0)).end().bytes()},
      {"a style name of 40 bytes", start().group(17, 0).record(34, ByteVec(40, 0)).end().bytes()},
      {"an end record with data", start().record(0xFFFF, {0, 0}).bytes()},
  };
}

TEST_F(RulesFile, DamagedFilesGive4004) {
  for (const auto& c : damageCases()) {
    // Each case gets a record of its own, and RulesPtr releases whatever was read before the
    // damage was met.
    RulesPtr r;
    EXPECT_EQ(read(c.bytes, r), QVX_RULES_DAMAGED) << c.what;
    EXPECT_TRUE(wellFormed(*r)) << c.what;  // what was read stays freeable
  }
}

// The two functions judge the header differently, and the table holds both answers.
// QueryRulesFileType ignores level and reserved word; GetRulesFileData ignores the kind, so "XX"
// is refused by the first and read by the second.
TEST_F(RulesFile, HeaderDecidesKindLevelAndWhetherItIsARulesFile) {
  struct Case {
    const char* what;
    ByteVec bytes;
    uint16_t query;  // QueryRulesFileType
    uint16_t kind;
    uint16_t get;    // GetRulesFileData
  };
  // The same valid records follow each header made by file(), so differences between those rows
  // come from the header alone.
  const ByteVec body = FileBytes().codePage(850).end().bytes();
  auto file = [&](const char* type, const char* kind, const char* level, uint16_t reserved = 0) {
    return FileBytes().head(type, kind, level, reserved).raw(body).bytes();
  };
  // Length decides between the two failures: the 11 bytes of plain text fill a header and are then
  // refused for their type, while 7 bytes cannot fill the 8 of a header and count as damage.
  const Case cases[] = {
      {"kind 20", file("BR", "20", "02"), 0, 0, 0},
      {"kind WP", file("BR", "WP", "02"), 0, 1, 0},
      {"kind MW", file("BR", "MW", "02"), 0, 2, 0},
      {"kind GN", file("BR", "GN", "02"), 0, 3, 0},
      {"level 11", file("BR", "WP", "11"), 0, 1, QVX_RULES_LEVEL},
      {"level 03", file("BR", "20", "03"), 0, 0, QVX_RULES_LEVEL},
      {"another kind", file("BR", "XX", "02"), QVX_RULES_NOTRULES, 0, 0},
      {"a notebook", file("BB", "BO", "02"), QVX_RULES_NOTRULES, 0, QVX_RULES_NOTRULES},
      {"reserved word set", file("BR", "20", "02", 1), 0, 0, QVX_RULES_NOTRULES},
      {"plain text", ByteVec{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
       QVX_RULES_NOTRULES, 0, QVX_RULES_NOTRULES},
      {"seven bytes", ByteVec{'B', 'R', '2', '0', '0', '2', 0}, QVX_RULES_DAMAGED, 0,
       QVX_RULES_DAMAGED},
      {"empty", ByteVec{}, QVX_RULES_DAMAGED, 0, QVX_RULES_DAMAGED},
  };
  for (const auto& c : cases) {
    const std::string path = dir_.write("h.rul", c.bytes);
    // The starting value is none of the kinds 0 to 3, so a success that forgot to write the kind
    // would be noticed.
    uint16_t kind = 0xBEEF;
    EXPECT_EQ(QueryRulesFileType(path.c_str(), &kind, 0), c.query) << c.what;
    // The kind is compared only after a success, because QueryRulesFileType leaves it untouched on
    // a failure.
    if (c.query == 0) {
      EXPECT_EQ(kind, c.kind) << c.what;
    }
    RulesPtr r = emptyRules();
    EXPECT_EQ(GetRulesFileData(path.c_str(), r.get(), 0), c.get) << c.what;
  }
}

// Both entry points must tell a file that cannot be opened from one that is damaged.
TEST_F(RulesFile, AMissingFileGives536) {
  const std::string path = dir_.path("none.rul");
  uint16_t kind;
  EXPECT_EQ(QueryRulesFileType(path.c_str(), &kind, 0), QVX_RULES_OPEN);
  RulesPtr r = emptyRules();
  EXPECT_EQ(GetRulesFileData(path.c_str(), r.get(), 0), QVX_RULES_OPEN);
}

TEST_F(RulesFile, AReadOnlyFileCanBeRead) {
  const std::string path =
      dir_.write("ro.rul", start().group(16, 0).rule({1, "Heading 1"}).end().bytes());
  // With mode 0444 an open for reading and writing would fail for an ordinary user, so this guards
  // the "rb" in RulesIn.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  RulesPtr r = emptyRules();
  ASSERT_EQ(GetRulesFileData(path.c_str(), r.get(), 0), 0);
  EXPECT_EQ(rulesOf(r->pTopicData[0]).size(), 1u);
  uint16_t kind;
  EXPECT_EQ(QueryRulesFileType(path.c_str(), &kind, 0), 0);
}

// ---- excluded styles ----------------------------------------------------------------

TEST_F(RulesFile, ExcludedStylesAreAppendedToTheCommentList) {
  struct Case {
    std::optional<std::string> value;  // none: not set
    std::vector<std::string> names;
  };
  // The file has no groups, so the names found in the comment list can only come from the
  // variable.
  const std::string longest(32, 'x'), tooLong(33, 'y');
  // 32 characters is the longest name that leaves room for the NUL. The one of 33 is skipped
  // whole, and "ok" behind it is still added. In the last case the value does not fit the
  // 1024-byte buffer, so not even its leading "a" is taken.
  const Case cases[] = {
      {std::nullopt, {}},
      {"", {}},
      {"a;;b;", {"a", "b"}},
      {";Note;Remark", {"Note", "Remark"}},
      {"With blank", {"With blank"}},
      {longest + ";" + tooLong + ";ok", {longest, "ok"}},
      {"a;" + std::string(1100, 'z'), {}},  // longer than the buffer: nothing cut is added
  };
  const ByteVec file = start().end().bytes();
  for (const auto& c : cases) {
    // This replaces the fixture's setting for one pass of the loop; a null pointer stands for a
    // variable that is not set, as opposed to an empty one.
    EnvVar env("QUARN7EXCLUDE", c.value ? c.value->c_str() : nullptr);
    RulesPtr r;
    ASSERT_EQ(read(file, r), 0) << c.value.value_or("(not set)");
    EXPECT_EQ(namesOf(r->pCommentData), c.names) << c.value.value_or("(not set)");
  }
}

// ---- writing ----------------------------------------------------------------------

// Whichever call of a save fails (the temporary file's open, any write
// including the last flush, the rename): the save answers a failure, the
// previous file stays byte for byte and nothing else is left in its folder.
TEST_F(RulesFile, AFailedWriteKeepsThePreviousFile) {
  // The old file differs from the new one in code page and lists, so a replacement that went
  // through by mistake cannot look like the old bytes.
  RulesPtr first(newRules(850));
  addName(&first->pFigureData[0], "Old");
  const std::string path = dir_.path("keep.rul");
  ASSERT_EQ(WriteRulesFileData(path.c_str(), first.get(), 0), 0);
  const ByteVec before = readFile(path);
  RulesPtr bigger = fullRules();
  using qvx::os::Call;
  qvx::os::clearFaults();
  // A save without faults shows how many write calls the full record takes, which later identifies
  // the last one. It must use the same record as the loop below, or the count would not match.
  ASSERT_EQ(WriteRulesFileData(dir_.path("clean.rul").c_str(), bigger.get(), 0), 0);
  const unsigned long writes = qvx::os::callsMade(Call::Write);
  // The trial file has to go, because the loop expects keep.rul to be the single file in the
  // folder.
  std::filesystem::remove(dir_.path("clean.rul"));

  // For each kind of call the first, second, third and so on is made to fail, until n is higher
  // than the number of calls a save makes. That last save meets no fault and must succeed.
  for (Call kind : {Call::Open, Call::Write, Call::Rename}) {
    unsigned long n = 1;
    for (;; ++n) {
      SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", call " + std::to_string(n));
      qvx::os::clearFaults();
      qvx::os::failCall(kind, n);
      const uint16_t rc = WriteRulesFileData(path.c_str(), bigger.get(), 0);
      // The count is read before the faults are cleared, and clearing comes before the checks so
      // that they run without a planted fault.
      const bool fired = qvx::os::callsMade(kind) >= n;
      qvx::os::clearFaults();
      if (!fired) {
        EXPECT_EQ(rc, 0);
        break;
      }
      // For an earlier write any failure code will do, because the failure may surface in the
      // header, in a record or at the end, and each of these has its own code.
      EXPECT_NE(rc, 0);
      // The flush that writes the buffered end of the file is the last write.
      if (kind == Call::Write && n == writes) {
        EXPECT_EQ(rc, QVX_RULES_WRITE);
      } else if (kind != Call::Write) {
        // Failures to open the temporary file and to rename it both come back as QVX_RULES_OPEN
        // through the switch in WriteRulesFileData.
        EXPECT_EQ(rc, QVX_RULES_OPEN);
      }
      EXPECT_EQ(readFile(path), before);
      std::size_t files = 0;
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.dir()))
        ++files;
      EXPECT_EQ(files, 1u) << "the unfinished file is removed";
      // Stops at the first broken round; later ones would compare against a file that may already
      // be wrong and bury the first message.
      if (HasFailure()) return;
    }
    // If n were still 1, no fault would have fired and the loop would have proved nothing for this
    // kind.
    EXPECT_GT(n, 1u) << "a save makes calls of this kind";
    // The last round succeeded and left the bigger file in place. Writing first again restores the
    // bytes in before, since equal records give equal files.
    ASSERT_EQ(WriteRulesFileData(path.c_str(), first.get(), 0), 0);  // the old file again
  }
}

// The folder does not exist, so no file can be created beside the target and the create step
// fails.
TEST_F(RulesFile, WriteIntoAFolderThatCannotTakeFilesGives536) {
  RulesPtr r(newRules(850));
  EXPECT_EQ(WriteRulesFileData(dir_.path("no/such/folder.rul").c_str(), r.get(), 0),
            QVX_RULES_OPEN);
}

TEST_F(RulesFile, SavingWhereTheHeaderCannotBeWrittenGives536) {
  const std::string path = dir_.write("ro.rul", {});
  // A stream opened for reading refuses writes, and the header is the first thing written.
  // SaveRULESINFOData is called directly, because WriteRulesFileData would open a stream of its
  // own.
  FILE* readOnly = std::fopen(path.c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  RulesPtr r(newRules(850));
  EXPECT_EQ(SaveRULESINFOData(readOnly, r.get(), 0), QVX_RULES_OPEN);
  std::fclose(readOnly);
}

// ---- rules records as a whole ---------------------------------------------------------

TEST(RulesRecords, InitEmptiesAllThirtyFiveHeads) {
  RULESDATA r;
  // The fill pattern makes each head non-null, so one that InitRULESDATA missed cannot pass for an
  // emptied one.
  std::memset(&r, 0xA5, sizeof r);
  InitRULESDATA(&r);
  EXPECT_EQ(r.ulCodePage, 0xA5A5A5A5u) << "the code page is left to the reader";
  // Reads the heads as one plain array from pTopicData on, which requires them to lie side by side
  // in RULESDATA. The 35 are the 33 stored heads plus the comment and the ignore list.
  auto* heads = reinterpret_cast<void* const*>(reinterpret_cast<const char*>(&r) +
                                               offsetof(RULESDATA, pTopicData));
  for (int i = 0; i < 35; ++i) EXPECT_EQ(heads[i], nullptr) << i;
}

TEST(RulesRecords, RulesInfoComesEmptyAndIsFreedWhole) {
  RULESINFO* info = AllocateNewRULESINFO();
  // Each pointer is asserted before the checks that look through it.
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->pRulesWndInfo, nullptr);
  ASSERT_NE(info->pRulesData, nullptr);
  EXPECT_STREQ(info->szRulesFName, "");
  EXPECT_STREQ(info->pRulesWndInfo->szRulesDescription, "");
  EXPECT_EQ(info->pRulesData->pCommandStyle[0], nullptr);
  // One rule and one name are added so that FreeRULESINFO has to release both kinds of item, in a
  // list that files store and in one that they do not.
  addRule(&info->pRulesData->pAlertData[2], {1, "Warning"});
  addName(&info->pRulesData->pCommentData, "Remark");
  FreeRULESINFO(info);  // the leak checker sees anything left behind
}

}  // namespace
