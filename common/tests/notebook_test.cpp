// Notebook files: save and read back, older levels, damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "qvx/buildcmn/messages.h"
#include "qvx/buildcmn/status.h"
#include "qvx/buildcmn/notebook.h"
#include "notebookptr.h"
#include "scratchdir.h"
#include "testbuild.h"
#include "uirecorder.h"

using qvx::test::insertsOf;
using qvx::test::Notebook;
using qvx::test::ScratchDir;
using qvx::test::UiRecorder;

namespace {

// ---- notebook files built by hand, from their layout -----------------------------
std::string u16(unsigned v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
// Numbers are stored low byte first, built from shifts so the host's byte order has no say. For
// 437 (0x01B5) the low half gives B5 01 and the high half 00 00.
std::string u32(unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); }
// A char[size] field: the text, then zeros.
std::string field(const std::string& text, size_t size) {
  // The cut comes before the padding, so a text of `size` characters or more fills the field and
  // leaves no closing zero. field(std::string(300, 'F'), 257) is 257 letters F, which the test of
  // damaged fields relies on.
  std::string f = text.substr(0, size);
  f.resize(size, '\0');
  return f;
}
// Gives 8 bytes: four of magic, two of level, two zeros. Exactly four characters are read from
// `magic`, so it must not be shorter, and `level` has to be two characters long for the size to
// hold.
std::string header(const char* level, const char* magic = "BBBO") {
  return std::string(magic, 4) + level + u16(0);
}
// The head takes 5 bytes: the marker 0xFF, the type and the length. The length counts the data
// alone and keeps only its low 16 bits, so data must stay below 65536 bytes for the record to be
// true to itself.
std::string record(unsigned type, const std::string& data) {
  return "\xFF" + u16(type) + u16(static_cast<unsigned>(data.size())) + data;
}
// An end record is a bare head with type 0xFFFF and length 0, 5 bytes in all.
const std::string kEnd = "\xFF\xFF\xFF" + u16(0);

// Files record: the members in order, then `extra` further bytes.
std::string filesRecord(size_t extra = 0) {
  // The members add up to 257 + 129 + 258 + 2 + 257 + 257 = 1160 bytes, the length the save test
  // finds in a written file. The `extra` bytes count towards the record's length, so the record
  // stays well formed and is merely longer than that.
  return record(0x110, field("/nb/old.bbo", 257) + field("Old notebook", 129) +
                           field("/doc/old.doc", 258) + u16(109) + field("/r/old.rul", 257) +
                           field("/b/old.boo", 257) + std::string(extra, '\x5A'));
}
// A title below 129 characters is padded with zeros; one of exactly 129 goes in without a
// terminator and keeps the record at its normal size. That size is 4 + 129 + 129 + 3 * 129 + 131 +
// 5 * (4 + 132) = 1460 bytes. A longer title would lengthen the record and shift what follows it.
std::string titleRecord(const std::string& title = "Old title") {
  std::string d = u32(1) + field("Title page", 129) + title;
  if (title.size() < 129) d += std::string(129 - title.size(), '\0');
  d += field("Author", 129) + field("D-1", 129) + field("2024", 129) + field("Comments", 131);
  for (const char* t : {"Contents", "Figures", "Tables", "(c)", "Secret"}) d += u32(1) + field(t, 132);
  return record(0x120, d);
}
// Options up to fSaveBIF, then the reflow flags when given, then extra bytes.
std::string optionsRecord(bool withReflow, size_t extra = 0) {
  // Without the reflow flags the data is 4 + 4 + 5 * 4 = 28 bytes; the three flags bring it to 40,
  // the size a saved notebook has. The flags are written as 0 so that a reader which fills in 1
  // for absent flags can be told from one that reads them.
  std::string d = field("DEU", 4) + u32(437) + u32(1) + u32(0) + u32(1) + u32(0) + u32(1);
  if (withReflow) d += u32(0) + u32(0) + u32(0);
  return record(0x130, d + std::string(extra, '\x5A'));
}
// `inserts` goes in as it is, closing zeros included: a well-formed list is a run of
// zero-terminated strings ended by an empty one, as in "a\0\0". Damaged lists can therefore be
// passed too.
std::string messageRecord(unsigned number, const std::string& inserts) {
  return record(0x140, u16(number) + inserts);
}

// The fixture clears the current build before and after each test, so a check that
// QvxCurrentBuild() is null speaks of the call under test and nothing leaks into the next one.
// `build` only borrows the notebook that `nb` holds, which is why read() renews both together.
class NotebookTest : public ::testing::Test {
 protected:
  void SetUp() override { QvxSetCurrentBuild(nullptr); }
  void TearDown() override { QvxSetCurrentBuild(nullptr); }

  // Reads a file into a fresh notebook of a fresh build record.
  uint16_t read(const std::string& path) {
    // Resetting `nb` ends the previous notebook, so pointers taken from it before a second read()
    // are no longer valid. `build` is wiped next and must get the new pointer before ReadBBOFile
    // runs, since the reader finds the notebook through it.
    nb.reset(AllocateNewBBOINFO());
    build = BUILDINFO{};
    build.pBBOInfo = nb.get();
    return ReadBBOFile(&build, path.c_str());
  }
  // Walks the linked list from its head, so the result also shows the order of the messages. A
  // message without inserts comes out with an empty vector; whether its pointer is null has to be
  // checked separately.
  std::vector<std::pair<int, std::vector<std::string>>> messages() const {
    std::vector<std::pair<int, std::vector<std::string>>> out;
    for (ERRORDATA* e = nb->pBBOMsgInfo->pFirstError; e != nullptr; e = e->pNextError)
      out.push_back({e->usErrorID, insertsOf(e->ErrorMsgData)});
    return out;
  }

  ScratchDir dir;
  Notebook nb;
  BUILDINFO build{};
};

// calloc leaves the link and the insert pointer null, so a message with no inserts has no block at
// all. The inserts are copied by length because they contain zeros, where a string copy would
// stop. Callers hand the node to LogErrorData and do not free it afterwards.
ERRORDATA* newMessage(uint16_t number, const std::string& inserts) {
  auto* e = static_cast<ERRORDATA*>(std::calloc(1, sizeof(ERRORDATA)));
  e->usErrorID = number;
  if (!inserts.empty()) {
    e->ErrorMsgData = static_cast<char*>(std::malloc(inserts.size()));
    std::memcpy(e->ErrorMsgData, inserts.data(), inserts.size());
  }
  return e;
}

// Fills a notebook with values that differ from field to field, so that a mix-up of two members
// shows when it is read back. `path` becomes the notebook's own file name, and that is where
// SaveBBOFile writes it.
Notebook sampleNotebook(const std::string& path) {
  Notebook n(AllocateNewBBOINFO());
  BBOGENINFO& g = *n->pBBOGenInfo;
  std::strcpy(g.szBBOFName, path.c_str());
  std::strcpy(g.szBBODesc, "Guide");
  std::strcpy(g.szDocFName, "/src/guide.doc");
  g.usDocType = 0x1234;
  std::strcpy(g.szRulesFName, "/rules/guide.rul");
  std::strcpy(g.szBookFName, "/books/guide.boo");
  BBOCONINFO& c = *n->pBBOConInfo;
  c.fTitlePage = 1;
  std::strcpy(c.szTitlePage, "Page de titre");
  // The bytes above 0x7F are single characters of the notebook's code page, not UTF-8. The byte
  // comparison after reading back shows that they pass through the file without conversion.
  std::strcpy(c.szTitle, "Le guide \x82t\x82");
  std::strcpy(c.szAuthor, "A. Author");
  std::strcpy(c.szDocNum, "G-1");
  std::strcpy(c.szDate, "1999");
  std::strcpy(c.szComments, "none");
  c.fTableOfCont = 1;
  std::strcpy(c.szTableOfCont, "Table des mati\x8Ares");
  c.fListOfTab = 1;
  std::strcpy(c.szListOfTab, "Tableaux");
  c.fSecurity = 1;
  std::strcpy(c.szSecurity, "Interne");
  BBOADVINFO& a = *n->pBBOAdvInfo;
  std::strcpy(a.szDictionary, "FRA");
  a.ulCodePage = 437;
  a.fInclGraphics = 1;
  a.fSaveBIF = 1;
  a.fVerbatim = 1;
  // This is not the number of messages, since three are added below. It is set to something other
  // than 0 so that the save test can show that the value does not come back from the file.
  n->pBBOMsgInfo->sNumMsgs = 1;
  // The lengths are given because the literals hold zeros: "BIF", "two" and the closing empty
  // insert make 4 + 4 + 1 = 9 bytes. The three cover two inserts, none, and a number, 0xFE00, that
  // would turn negative in a signed 16-bit field.
  for (ERRORDATA* e : {newMessage(552, std::string("BIF\0two\0\0", 9)), newMessage(1009, ""),
                       newMessage(0xFE00, std::string("x\0\0", 3))})
    LogErrorData(n.get(), e);
  return n;
}

TEST_F(NotebookTest, SavedNotebookReadsBackFieldForField) {
  const std::string path = dir.file("guide.bbo");
  Notebook saved = sampleNotebook(path);
  ASSERT_EQ(SaveBBOFile(nullptr, saved.get()), 0);

  // The file begins with the header and the files record's head.
  std::string bytes = ScratchDir::read(path);
  EXPECT_EQ(bytes.substr(0, 13), header("02") + "\xFF" + u16(0x110) + u16(1160));
  // Each 5 is a record head and the first 8 the file header. The message records hold their 2-byte
  // number plus 9, 0 and 3 bytes of inserts, hence 11, 2 and 5. The sum is 2721, so a stray or
  // lost byte anywhere shows here.
  EXPECT_EQ(bytes.size(), 8u + 5 + 1160 + 5 + 1460 + 5 + 40 + (5 + 11) + (5 + 2) + (5 + 5) + 5);
  // The message without inserts is a record of length 2.
  EXPECT_NE(bytes.find("\xFF" + u16(0x140) + u16(2) + u16(1009)), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), kEnd);

  ASSERT_EQ(read(path), 0);
  EXPECT_EQ(QvxCurrentBuild(), nullptr);  // reading a notebook starts no build
  // The whole structures are compared, including the bytes behind each string's terminator. This
  // holds only as long as a new notebook starts with the same contents each time and the reader
  // restores full fields, not just their texts.
  EXPECT_EQ(std::memcmp(nb->pBBOGenInfo, saved->pBBOGenInfo, sizeof(BBOGENINFO)), 0);
  EXPECT_EQ(std::memcmp(nb->pBBOConInfo, saved->pBBOConInfo, sizeof(BBOCONINFO)), 0);
  EXPECT_EQ(std::memcmp(nb->pBBOAdvInfo, saved->pBBOAdvInfo, sizeof(BBOADVINFO)), 0);
  using M = std::vector<std::pair<int, std::vector<std::string>>>;
  EXPECT_EQ(messages(), (M{{552, {"BIF", "two"}}, {1009, {}}, {0xFE00, {"x"}}}));
  // The second message, 1009, must come back with a null pointer and not with an empty list;
  // messages() would show both alike.
  EXPECT_EQ(nb->pBBOMsgInfo->pFirstError->pNextError->ErrorMsgData, nullptr);
  EXPECT_EQ(nb->pBBOMsgInfo->sNumMsgs, 0);  // reading leaves the mark alone
  // A file of the current level leaves the notebook unchanged, whereas reading an older level sets
  // this flag.
  EXPECT_EQ(nb->fChanged, 0);
}

// A message whose insert list is there but holds no insert (only the
// closing empty insert) is stored as a message without inserts.
TEST_F(NotebookTest, EmptyInsertListIsStoredWithLengthTwo) {
  const std::string path = dir.file("empty.bbo");
  Notebook n = sampleNotebook(path);
  // Drops the three sample messages, so the one added next is the only message record and stands
  // directly before the end record.
  FreeMsgStruct(n->pBBOMsgInfo);
  LogErrorData(n.get(), newMessage(1203, std::string("\0\0", 2)));
  ASSERT_EQ(SaveBBOFile(nullptr, n.get()), 0);
  const std::string bytes = ScratchDir::read(path);
  // The message record (0xFF, type 0x0140, length 2, number 1203 = 0x04B3)
  // and the end record close the file.
  const std::string tail("\xFF\x40\x01\x02\x00\xB3\x04" "\xFF\xFF\xFF\x00\x00", 12);
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
  ASSERT_EQ(read(path), 0);
  ASSERT_NE(nb->pBBOMsgInfo->pFirstError, nullptr);
  EXPECT_EQ(nb->pBBOMsgInfo->pFirstError->usErrorID, 1203);
  // The list that was there before saving is not recreated: a record of length 2 reads back as a
  // null pointer.
  EXPECT_EQ(nb->pBBOMsgInfo->pFirstError->ErrorMsgData, nullptr);
}

TEST_F(NotebookTest, ReadOnlyNotebookCanBeRead) {
  const std::string path = dir.file("ro.bbo");
  // The temporary notebook lives until the end of the full expression, so the pointer from get()
  // stays valid throughout the save.
  ASSERT_EQ(SaveBBOFile(nullptr, sampleNotebook(path).get()), 0);
  chmod(path.c_str(), 0444);
  EXPECT_EQ(read(path), 0);
  EXPECT_STREQ(nb->pBBOAdvInfo->szDictionary, "FRA");
}

// A save that fails half-way keeps the notebook that was there.
TEST_F(NotebookTest, FailedSaveKeepsTheOldNotebook) {
  const std::string path = dir.file("keep.bbo");
  ASSERT_EQ(SaveBBOFile(nullptr, sampleNotebook(path).get()), 0);
  const std::string before = ScratchDir::read(path);

  Notebook bad = sampleNotebook(path);
  // With its two closing zeros and the 2-byte number this needs 70004 bytes, while a record's
  // length has 16 bits and ends at 65535. The message is added behind the three valid ones, so the
  // failure comes only after earlier records have been dealt with.
  std::string huge(70000, 'x');  // no message record can hold it
  huge += std::string(2, '\0');
  LogErrorData(bad.get(), newMessage(552, huge));
  UiRecorder recorder;
  EXPECT_EQ(SaveBBOFile(nullptr, bad.get()), 1);
  // Exactly one message is expected, with the notebook's path as its text. Number 576 stands for a
  // save that fails on the contents; targets that cannot be written at all, tried further down,
  // give 572.
  ASSERT_EQ(recorder.written.size(), 1u);
  EXPECT_EQ(recorder.written[0].number, 576);
  EXPECT_EQ(recorder.written[0].text, path);
  EXPECT_EQ(ScratchDir::read(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left

  // Three targets that cannot become a file: a folder that does not exist, a folder itself, and an
  // empty name. The recorder keeps adding to its list, so the loop looks at the last entry.
  for (std::string target : {dir.file("no/such/folder.bbo"), dir.path() + "/", std::string()}) {
    std::strcpy(bad->pBBOGenInfo->szBBOFName, target.c_str());
    EXPECT_EQ(SaveBBOFile(nullptr, bad.get()), 1);
    EXPECT_EQ(recorder.written.back().number, 572) << target;
  }
}

// The renamed file has the mode a plain create would give, or the mode of
// the notebook it replaces.
TEST_F(NotebookTest, SaveGivesTheUsualModeOrKeepsTheOldOne) {
  const std::string path = dir.file("mode.bbo");
  // A plain create asks for 0666, and 0666 without the bits of 027 is 0640, the mode expected
  // below. The process-wide mask is put back right after the save so that later files are not
  // affected.
  mode_t old = umask(027);
  ASSERT_EQ(SaveBBOFile(nullptr, sampleNotebook(path).get()), 0);
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // 0604 is a mode the usual masks would not produce, so finding it after the second save proves
  // that it was taken over from the replaced file.
  chmod(path.c_str(), 0604);
  ASSERT_EQ(SaveBBOFile(nullptr, sampleNotebook(path).get()), 0);
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
}

// ---- older levels ------------------------------------------------------------------

struct OldLevel {
  // Must be the two characters written into the header; it also forms the test's name, as in
  // Level10.
  const char* level;
  std::string file;
  BOOL32 reflow;  // what fReflowText, fReflowTable and fVerbatim read as
};
// Cases show by name in test listings.
void PrintTo(const OldLevel& c, std::ostream* os) { *os << c.level; }


// Joins the notebook fixture with a parameter, so read() and messages() are at hand for every
// level listed below.
class OldLevelTest : public NotebookTest, public ::testing::WithParamInterface<OldLevel> {};

TEST_P(OldLevelTest, ReadsWithItsLayoutAndIsShownOnce) {
  const std::string path = dir.write("old.bbo", GetParam().file);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(read(path), 0);
  const std::string shown = ::testing::internal::GetCapturedStderr();
  // The second search starts one character past the first hit, so it fails on any further mention:
  // the notice must appear once, not once per record.
  size_t first = shown.find("QVX1070");
  EXPECT_NE(first, std::string::npos) << shown;
  EXPECT_EQ(shown.find("QVX1070", first + 1), std::string::npos) << shown;
  EXPECT_EQ(nb->fChanged, 1);

  // The book name is the last member of the files record and the security text the last of the
  // title record. Both being right shows that no earlier member was read with the wrong size.
  EXPECT_STREQ(nb->pBBOGenInfo->szBookFName, "/b/old.boo");
  EXPECT_EQ(nb->pBBOGenInfo->usDocType, 109);
  EXPECT_STREQ(nb->pBBOConInfo->szTitle, "Old title");
  EXPECT_STREQ(nb->pBBOConInfo->szSecurity, "Secret");
  const BBOADVINFO& a = *nb->pBBOAdvInfo;
  EXPECT_STREQ(a.szDictionary, "DEU");
  EXPECT_EQ(a.ulCodePage, 437u);
  EXPECT_EQ(a.fInclGraphics, 1);
  EXPECT_EQ(a.fContIfMissing, 0);
  EXPECT_EQ(a.fSaveBIF, 1);
  EXPECT_EQ(a.fReflowText, GetParam().reflow);
  EXPECT_EQ(a.fReflowTable, GetParam().reflow);
  EXPECT_EQ(a.fVerbatim, GetParam().reflow);
  using M = std::vector<std::pair<int, std::vector<std::string>>>;
  // The message follows the options record, so it is found only if the reader skipped the surplus
  // bytes by the record's length. Stopping after the known members would leave it on 0x5A instead
  // of the marker 0xFF.
  EXPECT_EQ(messages(), (M{{1205, {"a"}}}));
}

// Both levels have a files record of 1164 bytes, 4 more than the current one. Level 10 ends its
// options after fSaveBIF, at 28 bytes, and the absent reflow flags must read as 1. Level 03 stores
// them as 0 and adds 12 bytes, 52 in all, so there the stored 0 must win over that default.
INSTANTIATE_TEST_SUITE_P(
    Levels, OldLevelTest,
    ::testing::Values(
        OldLevel{"10", header("10") + filesRecord(4) + titleRecord() + optionsRecord(false) +
                           messageRecord(1205, std::string("a\0\0", 3)) + kEnd,
                 1},
        OldLevel{"03", header("03") + filesRecord(4) + titleRecord() + optionsRecord(true, 12) +
                           messageRecord(1205, std::string("a\0\0", 3)) + kEnd,
                 0}),
    [](const auto& info) { return std::string("Level") + info.param.level; });

// ---- damaged notebooks ---------------------------------------------------------------

struct Damaged {
  // Used as the test's name, so GoogleTest needs it unique and made of letters and digits only.
  const char* name;
  std::string file;
  int message;  // 0: reads
};
// Cases show by name in test listings.
void PrintTo(const Damaged& c, std::ostream* os) { *os << c.name; }


// The three fixed records in their required order, without header or end record, so that each case
// can put its own damage before or after them.
const std::string kGood = filesRecord() + titleRecord() + optionsRecord(true);

class DamagedNotebookTest : public NotebookTest, public ::testing::WithParamInterface<Damaged> {};

// A failing file must give return code 1 and a single message that names it; a second message for
// the same damage would fail the test. Cases with message 0 must read without any message.
TEST_P(DamagedNotebookTest, GivesItsMessageAndNeverReadsOutOfBounds) {
  const std::string path = dir.write("damaged.bbo", GetParam().file);
  UiRecorder recorder;
  uint16_t rc = read(path);
  if (GetParam().message == 0) {
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(recorder.written.empty());
    return;
  }
  EXPECT_EQ(rc, 1);
  ASSERT_EQ(recorder.written.size(), 1u);
  EXPECT_EQ(recorder.written[0].number, GetParam().message);
  EXPECT_EQ(recorder.written[0].text, path);
}

// A complete header with the wrong magic gives 3002, other damage 574. FilesRecordCut keeps 600 of
// 1165 bytes, MessageTooShort has one byte where the number needs two, and MessageCut announces 50
// bytes but brings 2. A file that just stops after a whole record is damaged too, as the end
// record is required. UnterminatedTitle has the right record length, so it reads.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedNotebookTest,
    ::testing::Values(
        Damaged{"Empty", "", 574},
        Damaged{"ShortHeader", "BBBO", 574},
        Damaged{"WrongMagic", header("02", "RULE") + kGood + kEnd, 3002},
        Damaged{"WrongSubType", header("02", "BBXX") + kGood + kEnd, 3002},
        Damaged{"HeaderOnly", header("02"), 574},
        Damaged{"FilesRecordCut", header("02") + filesRecord().substr(0, 600), 574},
        Damaged{"FilesRecordWrongLength", header("02") + record(0x110, std::string(1000, 'a')) +
                                              titleRecord() + optionsRecord(true) + kEnd,
                574},
        Damaged{"RecordsOutOfOrder", header("02") + titleRecord() + filesRecord() +
                                         optionsRecord(true) + kEnd,
                574},
        Damaged{"BadMarker", header("02") + "\x01" + filesRecord().substr(1), 574},
        Damaged{"MessageTooShort", header("02") + kGood + record(0x140, "\x01") + kEnd, 574},
        Damaged{"MessageCut", header("02") + kGood + "\xFF" + u16(0x140) + u16(50) + "ab", 574},
        Damaged{"MessageOfOtherType", header("02") + kGood + record(0x150, "abcd") + kEnd, 574},
        Damaged{"NoEndRecord", header("02") + kGood + messageRecord(1, std::string("a\0\0", 3)),
                574},
        Damaged{"NoEndRecordNoMessages", header("02") + kGood, 574},
        Damaged{"UnterminatedTitle", header("02") + filesRecord() +
                                         titleRecord(std::string(129, 'T')) +
                                         optionsRecord(true) + kEnd,
                0}),
    [](const auto& info) { return std::string(info.param.name); });

// Fixed fields are always strings, and an insert list always ends.
TEST_F(NotebookTest, DamagedFieldsAndInsertListsAreTerminated) {
  // Each text fills its field to the last byte with no zero, yet the sizes still add up to 1160.
  // The record therefore passes the length check, and the reader has to deal with the fields
  // themselves.
  std::string files = field(std::string(300, 'F'), 257) + std::string(129, 'D') +
                      std::string(258, 'N') + u16(1) + std::string(257, 'R') +
                      std::string(257, 'B');
  const std::string path = dir.write(
      "fields.bbo", header("02") + record(0x110, files) + titleRecord(std::string(129, 'T')) +
                        optionsRecord(true) + messageRecord(7, "abc") + kEnd);
  ASSERT_EQ(read(path), 0);
  // The last byte of a full field gives way to the terminator: 257 bytes leave 256 characters, and
  // 129 leave 128.
  EXPECT_EQ(std::strlen(nb->pBBOGenInfo->szBBOFName), 256u);
  EXPECT_EQ(std::strlen(nb->pBBOGenInfo->szBBODesc), 128u);
  EXPECT_EQ(std::strlen(nb->pBBOGenInfo->szBookFName), 256u);
  EXPECT_EQ(std::string(nb->pBBOConInfo->szTitle), std::string(128, 'T'));
  using M = std::vector<std::pair<int, std::vector<std::string>>>;
  // The stored list "abc" has neither its own zero nor the closing empty insert. The reader must
  // supply both, or insertsOf would run on past the block.
  EXPECT_EQ(messages(), (M{{7, {"abc"}}}));
}

TEST_F(NotebookTest, MissingFileGives572) {
  UiRecorder recorder;
  EXPECT_EQ(read(dir.file("absent.bbo")), 1);
  ASSERT_EQ(recorder.written.size(), 1u);
  EXPECT_EQ(recorder.written[0].number, 572);
}

// Folders, code page, document type and flags come from the build's defaults, and the headings
// from the language chosen there. No file is read or written.
TEST_F(NotebookTest, NewNotebookTakesTheSettingsAndTheLanguagesHeadings) {
  qvx::test::TestBuild t;
  std::strcpy(t.defaults.szNoteBookDir, "/nb/");
  std::strcpy(t.defaults.szDocumentDir, "/doc/");
  std::strcpy(t.defaults.szRuleDir, "/rules/");
  std::strcpy(t.defaults.szBookDir, "/books/");
  std::strcpy(t.defaults.szBookLang, "SVE");
  t.defaults.ulCodePage = 437;
  t.defaults.usDocType = 109;
  t.defaults.fDoSkim4 = 1;
  Notebook n(AllocateNewBBOINFO());
  ASSERT_EQ(InitNewBBOStruct(&t.build, n.get()), 0);
  EXPECT_EQ(QvxCurrentBuild(), nullptr);  // nor does a new notebook
  // The file names start out as the bare folders, closing slash included.
  EXPECT_STREQ(n->pBBOGenInfo->szBBOFName, "/nb/");
  EXPECT_STREQ(n->pBBOGenInfo->szDocFName, "/doc/");
  EXPECT_STREQ(n->pBBOGenInfo->szRulesFName, "/rules/");
  EXPECT_STREQ(n->pBBOGenInfo->szBookFName, "/books/");
  EXPECT_EQ(n->pBBOGenInfo->usDocType, 109);
  const BBOCONINFO& c = *n->pBBOConInfo;
  EXPECT_STREQ(c.szTitlePage, "Titelsida");
  EXPECT_STREQ(c.szTableOfCont, "Inneh\x86ll");
  EXPECT_STREQ(c.szListOfFig, "Illustrationer");
  EXPECT_STREQ(c.szListOfTab, "Tabeller");
  // Adding the flags checks them in one go: a sum of 0 means that none of them is set, provided
  // they are never negative. The table of contents is the only heading switched on.
  EXPECT_EQ(c.fTitlePage + c.fListOfFig + c.fListOfTab + c.fCopyright + c.fSecurity, 0);
  EXPECT_EQ(c.fTableOfCont, 1);
  const BBOADVINFO& a = *n->pBBOAdvInfo;
  EXPECT_STREQ(a.szDictionary, "SVE");
  EXPECT_EQ(a.ulCodePage, 437u);
  EXPECT_EQ(a.fSkim4, 1);
  EXPECT_EQ(a.fSaveBIF, 0);
  // Six flags summing to 6 means that each is 1, as long as they hold only 0 or 1. A failure here
  // does not tell which one is off.
  EXPECT_EQ(a.fInclGraphics + a.fContIfMissing + a.fContinue + a.fReflowText + a.fReflowTable +
                a.fVerbatim,
            6);

  // A language that is not in the table makes the call fail, even on a notebook that was already
  // filled.
  std::strcpy(t.defaults.szBookLang, "XXX");
  EXPECT_EQ(InitNewBBOStruct(&t.build, n.get()), 1);
}

// Eight characters pass and nine do not. Device names are compared with case, so COM1 is refused
// while com1 is accepted. Blanks, tabs, dots and path or wildcard characters are refused, and an
// empty name counts as valid.
TEST(ReaderFileName, Table) {
  struct Case {
    const char* name;
    int valid;
  } cases[] = {{"GUIDE", 1},    {"ABCDEFGH", 1}, {"ABCDEFGHI", 0}, {"COM1", 0}, {"com1", 1},
               {"CLOCK$", 0},   {"A B", 0},      {"A.B", 0},       {"A/B", 0},  {"A\\B", 0},
               {"A:B", 0},      {"A|B", 0},      {"A*", 0},        {"A?", 0},   {"A\"", 0},
               {"A\tB", 0},     {"", 1}};
  for (const auto& c : cases) EXPECT_EQ(ValidSKIM4FileName(c.name), c.valid) << c.name;
}

}  // namespace
