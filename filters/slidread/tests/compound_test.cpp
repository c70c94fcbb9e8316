// The compound document reader on sound files: streams read back by name and
// by path, seeking and the ends of streams, refusals and document slots.
#include <gtest/gtest.h>

#include "countingfiles.h"
#include "qvx/slid/compound.h"
#include "slidtest.h"

namespace qvx::slid {
namespace {

using filt::test::TempDir;
using namespace test;

// Tests open compound files inside RunInConversion and check what the reader gives back.
// CompoundOpen yields a document handle, a look-up by name or path yields a stream handle, and
// size, seek and read calls work on that until the stream or its document is closed. Contents are
// compared with SeededBytes of the same length and seed, so those numbers must match the ones in
// StandardTree. The codes gathered through RecordCode and the temporary files still present are
// shared by a whole test and are checked beside the return values.
class CompoundReader : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("deck.ppt");
    filt::test::writeFile(path, WriteCompoundFile(StandardTree(), StandardOptions()));
  }
  TempDir dir;
  std::string path;
};

struct Wanted {
  const char* path;   // "/"-joined
  std::string bytes;
  bool large;         // read through sectors, with a sector-list file
};

TEST_F(CompoundReader, StreamsReadBackByteExactByNameAndByPath) {
  // The sizes sit on both sides of the 4096-byte limit for small streams: Mini with 4095 bytes is
  // read without a sector-list file, Edge with 4096 needs one. An empty stream must still open and
  // give its end at once.
  const std::vector<Wanted> wanted = {
      {"PP40", SeededBytes(100 * 1024, 1), true}, {"Mini", SeededBytes(4095, 2), false},
      {"Edge", SeededBytes(4096, 3), true},       {"Folder/Inner", SeededBytes(5000, 4), true},
      {"Folder/Note", SeededBytes(300, 5), false}, {"Folder/Deep/Leaf", SeededBytes(700, 6), false},
      {"Empty", "", false},
  };
  RunInConversion(dir, [&] {
    int32_t doc = CompoundOpen(path.c_str(), RecordCode);
    ASSERT_EQ(doc, 0);
    size_t directoryLists = TemporaryFiles(dir).size();  // the directory's own
    EXPECT_EQ(directoryLists, 1u);
    for (const Wanted& w : wanted) {
      SCOPED_TRACE(w.path);
      int32_t s = CompoundOpenStreamByPath(doc, PathList(w.path).c_str());
      ASSERT_GE(s, 0);
      EXPECT_EQ(StreamSize(s), static_cast<int64_t>(w.bytes.size()));
      EXPECT_EQ(StreamDocument(s), doc);
      // Each stream is closed before the next is opened, so the count is the directory's list plus
      // at most one.
      EXPECT_EQ(TemporaryFiles(dir).size(), directoryLists + (w.large ? 1 : 0));
      EXPECT_TRUE(ReadWhole(s, 777) == w.bytes);
      StreamClose(s);
      // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a top-level name stays
      // whole; "Folder/Deep/Leaf" gives "Leaf". The look-up by name is thus expected to find
      // streams below the top level too.
      std::string leaf = std::string(w.path).substr(std::string(w.path).rfind('/') + 1);
      s = CompoundOpenStreamByName(doc, leaf.c_str());
      ASSERT_GE(s, 0);
      std::string bytes;
      // The result is kept as an int until the end test is done: a stored byte 0xFF arrives as 255
      // and must not be taken for the -1 that marks the end.
      for (int c = StreamGetByte(s); c != -1; c = StreamGetByte(s)) bytes += static_cast<char>(c);
      EXPECT_TRUE(bytes == w.bytes);
      StreamClose(s);
    }
    CompoundClose(doc);
  });
  EXPECT_TRUE(Reported().empty());
  EXPECT_TRUE(TemporaryFiles(dir).empty());
}

TEST_F(CompoundReader, SeekingAndTheEndOfAStream) {
  const std::string pp40 = SeededBytes(100 * 1024, 1);
  const std::string mini = SeededBytes(4095, 2);
  RunInConversion(dir, [&] {
    int32_t doc = CompoundOpen(path.c_str(), RecordCode);
    int32_t large = CompoundOpenStreamByName(doc, "PP40");
    int32_t small = CompoundOpenStreamByName(doc, "Mini");
    ASSERT_GE(large, 0);
    ASSERT_GE(small, 0);
    // The order jumps back and forth: 511 and 512 are the last byte of one sector and the first of
    // the next, and 102399 is the last byte of the 102400.
    for (int64_t at : {int64_t{70000}, int64_t{511}, int64_t{512}, int64_t{0}, int64_t{102399}}) {
      EXPECT_EQ(StreamSeek(large, at), at);
      EXPECT_EQ(StreamGetByte(large), static_cast<unsigned char>(pp40[static_cast<size_t>(at)]));
      EXPECT_EQ(StreamTell(large), at + 1);
    }
    char piece[1500];
    // Bytes 4000 to 5499 cross the sector borders at 4096, 4608 and 5120, so one read has to be
    // put together from four sectors.
    StreamSeek(large, 4000);
    ASSERT_EQ(StreamRead(large, piece, 1500), 1500);
    EXPECT_EQ(std::string(piece, 1500), pp40.substr(4000, 1500));
    // The last byte, then the end; a seek past the size is refused.
    for (int32_t s : {large, small}) {
      int64_t size = StreamSize(s);
      EXPECT_EQ(StreamSeek(s, size - 1), size - 1);
      EXPECT_NE(StreamGetByte(s), -1);
      EXPECT_EQ(StreamGetByte(s), -1);
      EXPECT_EQ(StreamRead(s, piece, 10), 0);
      // The size itself is a valid position, with nothing left to read there. The refused seek one
      // byte further must leave the position where it was, which the tell after it checks.
      EXPECT_EQ(StreamSeek(s, size), size);
      EXPECT_EQ(StreamSeek(s, size + 1), -1);
      EXPECT_EQ(StreamTell(s), size);
    }
    StreamSeek(small, 4000);
    EXPECT_EQ(StreamGetByte(small), static_cast<unsigned char>(mini[4000]));
    std::vector<std::string> withStream = TemporaryFiles(dir);
    // Only the large stream owns a sector list, so its close takes away exactly one file while the
    // small stream and the document remain open.
    StreamClose(large);
    EXPECT_EQ(TemporaryFiles(dir).size(), withStream.size() - 1);
    EXPECT_EQ(StreamGetByte(large), -1);  // a closed slot
    CompoundClose(doc);
    EXPECT_TRUE(TemporaryFiles(dir).empty());
  });
  EXPECT_TRUE(Reported().empty());
}

TEST_F(CompoundReader, AWrongSignatureGives9AndLeavesTheFileClosed) {
  std::string plain = dir.file("plain.txt");
  // The text is longer than a 512-byte header, so it is the signature that fails. The short file
  // is the opposite case: its signature is right, but only 300 bytes of the header are there.
  filt::test::writeFile(plain, "Just text, long enough to be read as a header.\n" + std::string(600, 'x'));
  std::string shortFile = dir.file("short.ppt");
  filt::test::writeFile(shortFile, WriteCompoundFile(StandardTree()).substr(0, 300));
  RunInConversion(dir, [&] {
    int before = filt::test::OpenDescriptors();
    for (const std::string& p : {plain, shortFile, dir.file("missing.ppt")}) {
      EXPECT_EQ(CompoundOpen(p.c_str(), RecordCode), -1) << p;
      EXPECT_EQ(filt::test::OpenDescriptors(), before);
    }
    EXPECT_EQ(CompoundOpen(plain.c_str(), nullptr), -1);  // silently
    EXPECT_TRUE(TemporaryFiles(dir).empty());
  });
  // In order: the text file and the short file give 9, the missing file gives 1. The open with a
  // null callback fails as well but adds no code.
  EXPECT_EQ(Reported(), (std::vector<int32_t>{9, 9, 1}));
}

TEST_F(CompoundReader, TwoDocumentsAtOnceAndAThirdIsRefusedWith5) {
  RunInConversion(dir, [&] {
    int32_t first = CompoundOpen(path.c_str(), RecordCode);
    int32_t second = CompoundOpen(path.c_str(), RecordCode);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(CompoundOpen(path.c_str(), RecordCode), -1);
    // Streams of both, read alternately, share the caches without mixing.
    int32_t a = CompoundOpenStreamByName(first, "PP40");
    int32_t b = CompoundOpenStreamByName(second, "Edge");
    std::string fromA, fromB;
    // 4096 rounds read Edge to its last byte and the first eight sectors of PP40, changing
    // documents at each byte.
    for (int i = 0; i < 4096; ++i) {
      fromA += static_cast<char>(StreamGetByte(a));
      fromB += static_cast<char>(StreamGetByte(b));
    }
    EXPECT_TRUE(fromA == SeededBytes(100 * 1024, 1).substr(0, 4096));
    EXPECT_TRUE(fromB == SeededBytes(4096, 3));
    CompoundClose(first);
    EXPECT_EQ(StreamGetByte(a), -1);  // closed with its document
    // Slot 0 is free again and is given out anew, although the second document still holds slot 1.
    EXPECT_EQ(CompoundOpen(path.c_str(), RecordCode), 0);
    CompoundClose(0);
    CompoundClose(second);
  });
  EXPECT_EQ(Reported(), std::vector<int32_t>{5});
  EXPECT_TRUE(TemporaryFiles(dir).empty());
}

TEST_F(CompoundReader, NamesNotFoundAndTheAllocationTable) {
  RunInConversion(dir, [&] {
    int32_t doc = CompoundOpen(path.c_str(), RecordCode);
    EXPECT_EQ(CompoundOpenStreamByName(doc, "Missing"), -1);
    EXPECT_EQ(CompoundOpenStreamByName(doc, "pp40"), -1);  // case counts
    EXPECT_EQ(CompoundOpenStreamByPath(doc, PathList("Folder/Missing").c_str()), -1);
    EXPECT_EQ(CompoundOpenStreamByPath(doc, PathList("Inner").c_str()), -1);  // not at the top
    // Sector 0 is the table's own; far beyond the table there is nothing.
    EXPECT_EQ(NextSector(doc, 0), -3);
    // A table sector holds 128 four-byte entries, so this asks for sector 14085, whose entry would
    // be number 5 of table sector 110, counted from 0.
    EXPECT_EQ(NextSector(doc, 110 * 128 + 5), -1);
    CompoundClose(doc);
  });
  // Only the look-up by name reports.
  EXPECT_EQ(Reported(), (std::vector<int32_t>{9, 9}));
}

TEST_F(CompoundReader, AConversionEndingWithDocumentsOpenLeavesNothingToTheNext) {
  int descriptors = filt::test::OpenDescriptors();
  RunInConversion(dir, [&] {
    int32_t doc = CompoundOpen(path.c_str(), RecordCode);
    CompoundOpen(path.c_str(), RecordCode);
    StreamGetByte(CompoundOpenStreamByName(doc, "PP40"));
    // One directory list for each of the two documents and one sector list for PP40. Nothing is
    // closed in this body, so all three are left for the end of the conversion.
    EXPECT_EQ(TemporaryFiles(dir).size(), 3u);
  });
  // The kernel's end closed the files and removed the sector lists.
  EXPECT_TRUE(TemporaryFiles(dir).empty());
  EXPECT_EQ(filt::test::OpenDescriptors(), descriptors);
  std::string bytes;
  RunInConversion(dir, [&] {
    // Handles 0 and 1 come back only if the first conversion's slots were given up; otherwise
    // these opens would be refused with 5.
    EXPECT_EQ(CompoundOpen(path.c_str(), RecordCode), 0);
    EXPECT_EQ(CompoundOpen(path.c_str(), RecordCode), 1);
    bytes = ReadWhole(CompoundOpenStreamByName(1, "Edge"));
    CompoundClose(0);
    CompoundClose(1);
  });
  EXPECT_TRUE(bytes == SeededBytes(4096, 3));
  EXPECT_TRUE(Reported().empty());
}

// A sector list that meets a full disk says so (10), whether it is the
// directory's at the open or a stream's later; a valid document is not
// called damaged, and no list is left behind.
TEST_F(CompoundReader, AFullDiskWhileASectorListIsWrittenGives10) {
  for (bool atOpen : {true, false}) {
    SCOPED_TRACE(atOpen ? "the directory's list" : "a stream's list");
    WatchFile("");
    RunInConversion(dir, [&] {
      // The fault is set before the open in the first pass. In the second it is set only after the
      // open, when the directory's list has been written, so that the stream's list is the one to
      // meet it.
      if (atOpen) Counts().writeFault = WriteFault::WritesNothing;
      int32_t doc = CompoundOpen(path.c_str(), RecordCode);
      EXPECT_EQ(doc == -1, atOpen);
      // This leaves only the body of the conversion; the checks after it still run for this pass.
      if (atOpen) return;
      Counts().writeFault = WriteFault::WritesNothing;
      EXPECT_EQ(CompoundOpenStreamByName(doc, "PP40"), -1);
      CompoundClose(doc);
    }, CountingTable());
    EXPECT_EQ(Reported(), std::vector<int32_t>{10});
    // Emptied so that the second pass is compared with its own code alone.
    Reported().clear();
    EXPECT_TRUE(TemporaryFiles(dir).empty());
  }
}

TEST_F(CompoundReader, SmallFixtureWithoutExtensionSectors) {
  // This replaces the file that SetUp wrote at the same path. At 9000 bytes the stream is still
  // read through sectors, but the file is written with the default options.
  std::vector<CfbNode> tree = {CfbNode::Stream("PP40", SeededBytes(9000, 7))};
  filt::test::writeFile(path, WriteCompoundFile(tree));
  std::string bytes;
  RunInConversion(dir, [&] {
    int32_t doc = CompoundOpen(path.c_str(), RecordCode);
    int32_t s = CompoundOpenStreamByName(doc, "PP40");
    bytes = ReadWhole(s);
    // The stream is still open here and is closed along with its document.
    CompoundClose(doc);
  });
  EXPECT_TRUE(bytes == SeededBytes(9000, 7));
  EXPECT_TRUE(Reported().empty());
}

}  // namespace
}  // namespace qvx::slid
