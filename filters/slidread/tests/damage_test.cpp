// The compound document reader on damaged files: each is refused, leaves no
// temporary file, and the work stays within the file's bound, counted by a
// file-operation table rather than timed.
#include <gtest/gtest.h>

#include "countingfiles.h"
#include "qvx/slid/compound.h"
#include "slidtest.h"

namespace qvx::slid {
namespace {

using filt::test::TempDir;
using namespace test;

// A table of damages drives DamagedFiles: each case writes the standard tree with one damage,
// opens it and, unless the open itself is the subject, looks up one stream. Document expects the
// open to fail, while ByName and ByPath expect it to succeed and the look-up to give -1. The file
// operations are counted through CountingTable and held against a bound taken from the file's
// length, so an endless walk shows up as a number. DamagedButReadable holds the cases where part
// of the content can still be read, and compares bytes as well as codes.
enum class Lookup { Document, ByName, ByPath };

// The target goes to the writer and the names go to the look-up. They can differ: with Folder as
// the target, Folder/Missing is the path sought. An empty list of codes means that the look-up
// fails without a report.
struct DamageCase {
  const char* label;
  CfbDamage damage;
  const char* target;
  Lookup lookup;
  const char* names;  // the name, or the "/"-joined path
  std::vector<int32_t> reported;
};

// The sibling loops are searched for a name that is not there, so that the search cannot end early
// on a hit.
const std::vector<DamageCase>& Cases() {
  static const std::vector<DamageCase> cases = {
      {"bad signature", CfbDamage::BadSignature, "", Lookup::Document, "", {9}},
      {"extension-sector loop", CfbDamage::ExtensionLoop, "", Lookup::Document, "", {9}},
      {"cyclic FAT chain by name", CfbDamage::CyclicFatChain, "PP40", Lookup::ByName, "PP40", {9}},
      {"cyclic FAT chain by path", CfbDamage::CyclicFatChain, "Folder/Inner", Lookup::ByPath,
       "Folder/Inner", {9}},
      {"cyclic mini chain", CfbDamage::CyclicMiniChain, "Mini", Lookup::ByName, "Mini", {9}},
      {"cyclic sibling tree", CfbDamage::CyclicSiblings, "", Lookup::ByPath, "Missing", {}},
      {"cyclic sibling tree below", CfbDamage::CyclicSiblings, "Folder", Lookup::ByPath,
       "Folder/Missing", {}},
      {"child pointing to its parent", CfbDamage::ChildToParent, "Folder/Deep", Lookup::ByPath,
       "Folder/Deep/Leaf", {}},
      {"chain longer than the file", CfbDamage::ChainLongerThanFile, "PP40", Lookup::ByName,
       "PP40", {9}},
      {"start beyond the file", CfbDamage::StartBeyondFile, "PP40", Lookup::ByName, "PP40", {9}},
      {"mini start beyond the mini stream", CfbDamage::StartBeyondFile, "Mini", Lookup::ByPath,
       "Mini", {9}},
  };
  return cases;
}

// GoogleTest finds this by argument-dependent look-up, so it has to stay in the namespace of
// DamageCase; without it a failing case would be printed as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.label; }

class DamagedFiles : public ::testing::TestWithParam<DamageCase> {
 protected:
  TempDir dir;
};

TEST_P(DamagedFiles, AreRefusedWithinTheFilesBound) {
  const DamageCase& c = GetParam();
  CfbOptions options = StandardOptions();
  options.damage = c.damage;
  options.target = c.target;
  std::string path = dir.file("damaged.ppt");
  std::string bytes = WriteCompoundFile(StandardTree(), options);
  filt::test::writeFile(path, bytes);
  // The number of whole 512-byte sectors plus one: a file of 10240 bytes gives 21.
  int64_t bound = static_cast<int64_t>(bytes.size()) / 512 + 1;
  // Starting at 0 makes a look-up case fail if its document does not open: the look-up is then
  // skipped and the check for -1 below sees the 0.
  int32_t found = 0;
  WatchFile(path);
  RunInConversion(dir, [&] {
    int32_t doc = CompoundOpen(path.c_str(), RecordCode);
    if (c.lookup == Lookup::Document) {
      found = doc;
    } else if (doc >= 0) {
      found = c.lookup == Lookup::ByName ? CompoundOpenStreamByName(doc, c.names)
                                         : CompoundOpenStreamByPath(doc, PathList(c.names).c_str());
      // Counted before the document is closed, so a list begun for the refused stream must already
      // have been removed by the look-up itself.
      EXPECT_EQ(TemporaryFiles(dir).size(), 1u);  // the directory's list only
      CompoundClose(doc);
    }
  }, CountingTable());
  EXPECT_EQ(found, -1);
  EXPECT_EQ(Reported(), c.reported);
  EXPECT_TRUE(TemporaryFiles(dir).empty());
  // A chain or loop followed without a limit would read the file again and again and go over this
  // count.
  EXPECT_LE(Counts().watchedReads, bound);
  EXPECT_LE(Counts().otherLargest, 4 * bound);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedFiles, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                           std::string name;
                           // Test names may not hold spaces or hyphens, so "bad signature" becomes
                           // "badsignature". Labels must still differ once those are gone.
                           for (const char* p = info.param.label; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

class DamagedButReadable : public ::testing::Test {
 protected:
  // Gives the path of the standard tree written with one damage. The file name is fixed, so a
  // second call in the same test replaces the first file.
  std::string write(CfbDamage damage, const char* target) {
    CfbOptions options = StandardOptions();
    options.damage = damage;
    options.target = target;
    std::string path = dir.file("damaged.ppt");
    filt::test::writeFile(path, WriteCompoundFile(StandardTree(), options));
    return path;
  }
  TempDir dir;
};

TEST_F(DamagedButReadable, AHugeSizeOverAShortChainReadsWhatTheChainHolds) {
  std::string path = write(CfbDamage::HugeSize, "Folder/Inner");
  std::string bytes;
  int64_t size = 0;
  RunInConversion(dir, [&] {
    int32_t doc = CompoundOpen(path.c_str(), RecordCode);
    int32_t s = CompoundOpenStreamByPath(doc, PathList("Folder/Inner").c_str());
    size = StreamSize(s);
    bytes = ReadWhole(s);
    EXPECT_EQ(StreamGetByte(s), -1);
    CompoundClose(doc);
  });
  // 5000 bytes in 10 sectors: the chain holds 5120.
  EXPECT_EQ(size, 5120);
  // The last 120 of the 5120 bytes lie behind the stream's real content and are left out of the
  // comparison.
  EXPECT_TRUE(bytes.substr(0, 5000) == SeededBytes(5000, 4));
  EXPECT_TRUE(Reported().empty());
}

TEST_F(DamagedButReadable, AThirtyTwoUnitNameWithoutTerminatorIsReadToItsEnd) {
  std::string path = write(CfbDamage::UnterminatedName, "Mini");
  std::string longName = UnterminatedNameOf("Mini");
  std::string bytes;
  RunInConversion(dir, [&] {
    int32_t doc = CompoundOpen(path.c_str(), RecordCode);
    EXPECT_EQ(CompoundOpenStreamByName(doc, "Mini"), -1);
    // One character more than the stored name must not match, which a comparison that stops after
    // 32 units would let through. Together with the plain "Mini" above this makes the two reports
    // of 9.
    EXPECT_EQ(CompoundOpenStreamByName(doc, (longName + "~").c_str()), -1);
    int32_t s = CompoundOpenStreamByName(doc, longName.c_str());
    bytes = ReadWhole(s);
    CompoundClose(doc);
  });
  EXPECT_TRUE(bytes == SeededBytes(4095, 2));
  EXPECT_EQ(Reported(), (std::vector<int32_t>{9, 9}));
}

TEST_F(DamagedButReadable, ACutOffFileGivesNoStaleBytes) {
  // "PP40" ends the file: 79 sectors, 296 bytes in the last.
  const std::string data = SeededBytes(78 * 512 + 296, 7);
  std::string whole = WriteCompoundFile({CfbNode::Stream("PP40", data)});
  std::string path = dir.file("cut.ppt");
  std::string inSector, sectorsGone;
  int32_t goneStream = 0;
  RunInConversion(dir, [&] {
    // Its last sector cut to 112 bytes: what is missing reads as zeros,
    // after the block cache held other bytes.
    filt::test::writeFile(path, whole.substr(0, whole.size() - 400));
    int32_t doc = CompoundOpen(path.c_str(), RecordCode);
    int32_t s = CompoundOpenStreamByName(doc, "PP40");
    StreamSeek(s, 4096);
    ReadWhole(s);
    StreamSeek(s, 0);
    inSector = ReadWhole(s);
    CompoundClose(doc);
    // Whole sectors gone: the chain runs past the end.
    filt::test::writeFile(path, whole.substr(0, whole.size() - 1024));
    // The file under this path has been rewritten, so the first document was closed before the
    // change and a new one is opened on the shorter file.
    doc = CompoundOpen(path.c_str(), RecordCode);
    goneStream = CompoundOpenStreamByName(doc, "PP40");
    CompoundClose(doc);
  });
  // The last sector held 296 bytes of data and keeps 112 after the cut, so 184 are missing.
  // Everything before them must be unchanged.
  EXPECT_TRUE(inSector.substr(0, data.size() - 184) == data.substr(0, data.size() - 184));
  EXPECT_EQ(inSector.substr(data.size() - 184), std::string(184, '\0'));
  EXPECT_EQ(goneStream, -1);
  // The one report belongs to the stream whose sectors are gone; the cut within a sector is read
  // without any.
  EXPECT_EQ(Reported(), std::vector<int32_t>{9});
}

TEST_F(DamagedButReadable, AHugeTableSectorCountIsHeldToTheListsRoom) {
  std::string bytes = WriteCompoundFile({CfbNode::Stream("PP40", SeededBytes(9000, 7))});
  // Offset 44 of the header holds the number of table sectors, lowest byte first. FF FF FF 7F
  // makes it 2147483647, the largest signed 32-bit value.
  for (int i = 0; i < 4; ++i) bytes[44 + i] = i == 3 ? '\x7F' : '\xFF';
  std::string path = dir.file("huge-count.ppt");
  filt::test::writeFile(path, bytes);
  std::string read;
  RunInConversion(dir, [&] {
    int32_t doc = CompoundOpen(path.c_str(), RecordCode);
    read = ReadWhole(CompoundOpenStreamByName(doc, "PP40"));
    // This is the first entry of table sector 8190, a number well within the count the header
    // claims.
    EXPECT_EQ(NextSector(doc, 8190 * 128), -1);  // a table sector the file doesn't list
    CompoundClose(doc);
  });
  EXPECT_TRUE(read == SeededBytes(9000, 7));
  EXPECT_EQ(Reported(), std::vector<int32_t>{9});
}

}  // namespace
}  // namespace qvx::slid
