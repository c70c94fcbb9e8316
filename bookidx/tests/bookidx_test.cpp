// The builder as its caller sees it: where the builder part goes in the book
// file, how a failure or a cancel leaves the files, and when a log is
// written.
#include "qvx/bldxinit.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "qvx/bookfile/bookfile.h"
#include "testbook.h"
#include "scratchdir.h"

namespace {

namespace fs = std::filesystem;
using qvx::book::kBlockSize;
using qvx::bookidx::test::Build;

// A picture part of `blocks` blocks (count in the first two bytes, the rest
// a pattern), followed by `extra` further bytes.
std::string picturePart(uint16_t blocks, size_t extra = 0) {
  // With no blocks and no extra bytes the string is empty, hence the size checks before the count
  // is stored.
  std::string part(blocks * kBlockSize + extra, '\0');
  // Starts at 2 to leave the count bytes alone; the pattern makes a shifted or overwritten byte
  // visible when the file is compared afterwards.
  for (size_t i = 2; i < part.size(); ++i) part[i] = static_cast<char>('A' + i % 26);
  // The count goes in high byte first: 2 blocks give 00 02.
  if (!part.empty()) part[0] = static_cast<char>(blocks >> 8);
  if (part.size() > 1) part[1] = static_cast<char>(blocks & 0xFF);
  return part;
}

// The same four bytes that the header record carries at offset 16, used here to recognise where a
// builder part begins.
const unsigned char kVersion[4] = {0x40, 0xF1, 0x4B, 0xF2};

bool headerAt(const std::string& book, size_t offset) {
  // The length is tested first because compare throws when its start lies past the end of the
  // string; a short file thus gives false.
  return book.size() >= offset + 20 && book.compare(offset + 16, 4, reinterpret_cast<const char*>(kVersion), 4) == 0;
}

// ---- placement -------------------------------------------------------------------

struct PlacementCase {
  const char* name;
  bool existing;
  std::string before;
  size_t partStart;  // byte where the builder part must begin
};

// The part begins at count * kBlockSize, whatever the file's real length. A count of 0 puts it at
// byte 0, over the block that was there; a count of 1 in a file of five blocks and 100 bytes puts
// it at the second block, and the old tail must not remain behind it.
TEST(BookidxPlacement, BuilderPartFollowsThePicturePart) {
  const PlacementCase cases[] = {
      {"count 2", true, picturePart(2), 2 * kBlockSize},
      {"count 0", true, picturePart(0, kBlockSize), 0},
      {"missing file", false, "", 0},
      {"empty file", true, "", 0},
      {"count 1 in a longer file", true, picturePart(1, 4 * kBlockSize + 100), kBlockSize},
  };
  for (const PlacementCase& c : cases) {
    Build build;
    if (c.existing) build.dir().write("BW000001.boo", c.before);
    ASSERT_EQ(build.run(), 0) << c.name;
    std::string after = qvx::test::ScratchDir::read(build.book());
    EXPECT_EQ(after.size() % kBlockSize, 0u) << c.name;
    // The file ends with the builder part, pagblks blocks long.
    ASSERT_TRUE(headerAt(after, c.partStart)) << c.name;
    // pagblks is at offset 22 of the header, high byte first. The casts matter where char is
    // signed: a byte of 0x80 or more would otherwise spread its sign over the upper bits.
    size_t pagblks = static_cast<unsigned char>(after[c.partStart + 22]) << 8 |
                     static_cast<unsigned char>(after[c.partStart + 23]);
    EXPECT_EQ(after.size(), c.partStart + pagblks * kBlockSize) << c.name;
    // Only the bytes ahead of the part must survive; for a start of 0 this compares nothing.
    EXPECT_EQ(after.compare(0, c.partStart, c.before, 0, c.partStart), 0)
        << c.name << ": the picture part changed";
    EXPECT_TRUE(headerAt(after, c.partStart)) << c.name;
  }
}

// The count must be covered by blocks really present: 3 claimed with two there, 1 claimed with 100
// bytes there, and a file too short to hold the two count bytes at all.
TEST(BookidxPlacement, ABlockCountPastTheEndIsRefused) {
  const struct {
    const char* name;
    std::string before;
  } cases[] = {
      {"count 3 in two blocks", picturePart(3).substr(0, 2 * kBlockSize)},
      {"count 1 in 100 bytes", picturePart(1).substr(0, 100)},
      {"one byte", std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    Build build;
    build.block().debug = 1;  // keep the book to look at it
    build.dir().write("BW000001.boo", c.before);
    EXPECT_EQ(build.run(), BLDX_BAD_BOOK) << c.name;
    // The whole file is compared, so the refusal has to come before anything is written to the
    // book.
    EXPECT_EQ(qvx::test::ScratchDir::read(build.book()), c.before) << c.name << ": file changed";
  }
}

// ---- error exit --------------------------------------------------------------------

struct ExitCase {
  const char* name;
  bool missingSource;
  bool cancel;
  uint16_t debug;
  int32_t result;
};

// A failed or cancelled build removes its book, even one that was there before the run, together
// with its work files; a nonzero debug keeps both. Each way of failing is run with both settings.
TEST(BookidxErrorExit, ResultsAndWhatIsLeft) {
  const ExitCase cases[] = {
      {"missing interchange file", true, false, 0, BLDX_NO_SOURCE},
      {"missing interchange file, debug", true, false, 1, BLDX_NO_SOURCE},
      {"cancel before the start", false, true, 0, BLDX_CANCELLED},
      {"cancel before the start, debug", false, true, 1, BLDX_CANCELLED},
  };
  for (const ExitCase& c : cases) {
    Build build;
    build.dir().write("BW000001.boo", picturePart(1));
    // A neighbour under another number: the clean-up must go by this build's own names and not
    // sweep the directory.
    build.dir().write("BW000002.boo", "another build's book");
    // Work files are in place before the run, so the clean-up is checked even though these builds
    // stop early.
    build.leaveWorkFiles();
    if (c.missingSource) build.dropSource();
    build.abortWord() = c.cancel ? 1 : 0;
    build.block().debug = c.debug;
    EXPECT_EQ(build.run(), c.result) << c.name;
    if (c.debug != 0) {
      EXPECT_TRUE(fs::exists(build.book())) << c.name;
      EXPECT_TRUE(build.workFilesExist()) << c.name;
    } else {
      EXPECT_FALSE(fs::exists(build.book())) << c.name;
      EXPECT_TRUE(build.noWorkFiles()) << c.name;
    }
    EXPECT_TRUE(fs::exists(build.dir().file("BW000002.boo"))) << c.name;
    // The builder may read the word but must not reset it, so a cancelled run still finds 1 there
    // afterwards.
    EXPECT_EQ(build.abortWord(), c.cancel ? 1 : 0) << c.name << ": the cancel word is the caller's";
  }
}

TEST(BookidxErrorExit, AnExistingUnopenableBookIsNotReplaced) {
  Build build;
  // A directory in the book's place makes both ways of getting a file fail, so the builder must
  // report the book as bad instead of taking it for a missing one.
  fs::create_directory(build.book());  // neither opens for update nor may be created
  // Without debug the error exit removes the book path, and the check that the directory is still
  // there would then test the clean-up as well.
  build.block().debug = 1;
  EXPECT_EQ(build.run(), BLDX_BAD_BOOK);
  EXPECT_TRUE(fs::is_directory(build.book()));
}

// ---- log -------------------------------------------------------------------------

TEST(BookidxLog, WrittenOnlyWhenAsked) {
  {
    Build build;
    build.block().pMSGfile = const_cast<char*>(build.log().c_str());
    // Naming a log is not enough: with msgs 0 neither the file nor standard error gets anything.
    build.block().msgs = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(build.run(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(fs::exists(build.log()));
  }
  {
    Build build;
    build.block().pMSGfile = const_cast<char*>(build.log().c_str());
    build.block().msgs = 1;
    EXPECT_EQ(build.run(), 0);
    std::string log = qvx::test::ScratchDir::read(build.log());
    // rfind with position 0 can match only at the start, so this says the log begins with that
    // text.
    EXPECT_EQ(log.rfind("Begin BUILD at: ", 0), 0u) << log;
    // The line feeds on both sides make this a whole line, not part of a longer message.
    EXPECT_NE(log.find("\nHVBBUILD: BOOK successfully built\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nEnd BUILD at: "), std::string::npos) << log;
  }
  {
    Build build;  // asked for, but no log named: standard error
    build.block().msgs = 1;
    // The missing interchange file provokes a message whose text is known, path included.
    build.dropSource();
    testing::internal::CaptureStderr();
    EXPECT_EQ(build.run(), BLDX_NO_SOURCE);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("HVBBUILD: Can't open " + build.dir().file("BW000001.int") + "\n"),
              std::string::npos)
        << err;
  }
}

// ---- the header record as written ------------------------------------------------------

TEST(BookidxHeader, WrittenWithTheBuildDateAndTime) {
  Build build;
  // The clock is read on both sides of the run because the build may cross midnight; the header's
  // date must then match one of the two days.
  std::time_t before = std::time(nullptr);
  ASSERT_EQ(build.run(), 0);
  std::time_t after = std::time(nullptr);
  std::string book = qvx::test::ScratchDir::read(build.book());
  auto u = [&](size_t i) { return static_cast<unsigned char>(book[i]); };
  ASSERT_GE(book.size(), kBlockSize);
  EXPECT_EQ(u(76) << 8 | u(77), 500);
  // No book existed before, so the builder part starts at byte 0 and its block count covers the
  // whole file.
  EXPECT_EQ(book.size(), (u(22) << 8 | u(23)) * kBlockSize) << "pagblks";
  // The date and time of the build, in EBCDIC digits (0xF0 + digit).
  auto ebcdic = [](const char* text) {
    // Handles just the digits, slash and colon that a date or time holds; any other character
    // would come out wrong.
    std::string out;
    for (const char* p = text; *p; ++p)
      out += static_cast<char>(*p == '/' ? 0x61 : *p == ':' ? 0x7A : 0xF0 + (*p - '0'));
    return out;
  };
  bool matched = false;
  for (std::time_t t : {before, after}) {
    std::tm local{};
    // Local time, as the header's date is expected in the caller's time zone and not in UTC.
    localtime_r(&t, &local);
    char date[16];
    std::strftime(date, sizeof date, "%m/%d/%y", &local);
    matched = matched || book.substr(68, 8) == ebcdic(date);
  }
  EXPECT_TRUE(matched);
  // The time fills offsets 78 to 85 as hh:mm:ss. Its exact value is not known here, so only the
  // form is checked: digits have 0xF as their high half, with colons at 80 and 83.
  for (size_t i : {78, 79, 81, 82, 84, 85}) EXPECT_EQ(u(i) & 0xF0, 0xF0) << i;
  EXPECT_EQ(u(80), 0x7A);
  EXPECT_EQ(u(83), 0x7A);
}

// ---- the deliverable ----------------------------------------------------------------

TEST(BookidxModule, ExportsItsEntry) {
  // RTLD_NOW resolves the functions the library needs at once, so a missing one fails here with
  // dlerror's text and not later in the call.
  void* module = dlopen((std::string(QVX_BIN_DIR) + "/libbookidx.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  // dlsym takes the name literally, so the entry must be exported as plain BOOKIDX, without C++
  // name mangling.
  auto entry = reinterpret_cast<int32_t (*)(const bldxinit*)>(dlsym(module, "BOOKIDX"));
  ASSERT_NE(entry, nullptr);
  Build build;
  // A build without its source ends early with a distinct code, enough to show that the entry
  // reads the caller's block and hands the result back.
  build.dropSource();
  EXPECT_EQ(entry(&build.block()), BLDX_NO_SOURCE);
  dlclose(module);
}

}  // namespace
