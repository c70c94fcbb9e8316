// The shared block's fields, its backing file and its events as the two
// sides of a hand-over meet them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "qvx/handover/events.h"
#include "qvx/handover/mapping.h"
#include "qvx/handover/sharedblock.h"
#include "qvx/handover/uniquename.h"

namespace qvx::handover {
namespace {

namespace fs = std::filesystem;

TEST(SharedBlock, FieldsAreLittleEndianAndTextsBounded) {
  // The filler 0xEE tells untouched bytes from written zeros.
  std::vector<unsigned char> bytes(kBlockSize, 0xEE);
  SharedBlock block(bytes.data());
  block.put(kResult, -2);
  block.store(kDone, 0x01020304);
  // These 12 bytes are Result, PercentComplete and Done: -2 is stored low byte first as FE FF FF
  // FF, and the field between keeps its filler.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 14696, bytes.begin() + 14708),
            (std::vector<unsigned char>{0xFE, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE, 0x04,
                                        0x03, 0x02, 0x01}));
  EXPECT_EQ(block.get(kResult), -2);
  EXPECT_EQ(block.load(kDone), 0x01020304);

  // 2047 characters and the NUL fill the 2048-byte field exactly; one more character leaves no
  // room for the NUL.
  EXPECT_TRUE(block.putText(kSourceName, kNameSize, std::string(2047, 'a')));
  EXPECT_EQ(bytes[8 + 2047], 0);
  EXPECT_FALSE(block.putText(kTargetName, kNameSize, std::string(2048, 'b')));
  EXPECT_EQ(bytes[2056], 0xEE);  // nothing written
  EXPECT_TRUE(block.putOption(1, "/opt"));
  // Slot 1 begins one option size after slot 0, at 4204 + 250 = 4454. The explicit length 5 brings
  // the NUL into the comparison.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[4204 + 250]), 5), std::string("/opt\0", 5));
  EXPECT_EQ(block.option(1), "/opt");
  EXPECT_FALSE(block.putOption(24, "/x"));  // the last slot ends the list
  EXPECT_FALSE(block.putOption(0, std::string(250, 'o')));
}

// Points TMPDIR at a folder of its own, so that TempFolder() leads there and an empty folder
// proves that no backing file was left.
class Files : public ::testing::Test {
 protected:
  Files() {
    // Must come before TMPDIR is changed, since temp_directory_path reads that variable too.
    folder_ = fs::temp_directory_path() / ("handover-" + MakeUniqueText());
    fs::create_directories(folder_);
    const char* old = std::getenv("TMPDIR");
    if (old) saved_ = old;
    had_ = old != nullptr;
    ::setenv("TMPDIR", folder_.c_str(), 1);
  }
  ~Files() override {
    // An unset TMPDIR must become unset again, not empty, hence the separate flag.
    if (had_)
      ::setenv("TMPDIR", saved_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    fs::remove_all(folder_);
  }
  bool folderEmpty() const { return fs::is_empty(folder_); }

  fs::path folder_;
  std::string saved_;
  bool had_ = false;
};

TEST_F(Files, TheBackingFileIsSharedAndGoesWithItsCreator) {
  Mapping created;
  ASSERT_TRUE(created.create());
  EXPECT_EQ(created.path(), (folder_ / (created.baseName() + ".tmp")).string());
  EXPECT_EQ(created.baseName().size(), 8u);
  auto size = fs::file_size(created.path());
  EXPECT_GE(size, kBlockSize);
  EXPECT_EQ(size % static_cast<uintmax_t>(::sysconf(_SC_PAGESIZE)), 0u);

  Mapping opened;
  ASSERT_TRUE(opened.open(created.baseName()));
  // The two mappings have different addresses but share the file's pages, so a value put through
  // one is read through the other.
  SharedBlock(created.base()).put(kMode, 101);
  EXPECT_EQ(SharedBlock(opened.base()).get(kMode), 101);
  opened.close();
  EXPECT_FALSE(folderEmpty());  // only its creator removes it
  created.close();
  EXPECT_TRUE(folderEmpty());
  EXPECT_FALSE(opened.open("NOSUCH00"));
}

TEST(NamedEvents, CreatedNewSignalledAndRemovedByTheirCreator) {
  const std::string name = MakeUniqueText() + ":TestEvent";
  NamedEvent created, taken, other;
  ASSERT_TRUE(created.create(name));
  EXPECT_FALSE(other.create(name));
  ASSERT_TRUE(taken.open(name));
  EXPECT_TRUE(taken.signal());
  // The semaphore has counted the earlier signal, so this wait returns at once and uses it up,
  // leaving none for the next wait.
  EXPECT_TRUE(created.wait([] { return true; }));
  // No signal and the other side gone: the wait ends.
  int slices = 0;
  // The test answers true after slices one and two and false after the third, so the wait lasts
  // about 150 ms.
  EXPECT_FALSE(created.wait([&] { return ++slices < 3; }));
  EXPECT_EQ(slices, 3);
  taken.close();
  created.close();
  // The creator's close unlinked the name, so it can't be opened any more.
  EXPECT_FALSE(taken.open(name));
}

}  // namespace
}  // namespace qvx::handover
