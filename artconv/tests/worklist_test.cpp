// The work lists: their lines are read with bounds and sorted by the first
// eight characters as text.
#include "worklist.h"

#include <gtest/gtest.h>

#include <string>

namespace qvx::artconv {
namespace {

// Checks the count line, the entry lines and the sorting of work lists on real streams. listOf
// puts a text into a temporary file and rewinds it, since the readers start at the current
// position. contents rewinds too and takes the whole stream, which shows what the sort wrote back.
// The tables pair each line with the expected result, and closing a stream also deletes its file.
FILE* listOf(const std::string& text) {
  FILE* file = std::tmpfile();
  std::fputs(text.c_str(), file);
  std::rewind(file);
  return file;
}

std::string contents(FILE* file) {
  std::rewind(file);
  std::string text;
  // An int keeps EOF apart from a byte of value 255.
  for (int c; (c = std::getc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(WorkListSort, TenBeforeNine) {
  FILE* list = listOf("000000003\n9       O00000009\n10      O00000010\n1       O00000001\n");
  bldginit block{};
  ASSERT_EQ(qvxSortPictureList(block, list), 0);
  // The blank after "1" sorts before the "0" of "10", and both before "9"; by number, 9 would come
  // before 10.
  EXPECT_EQ(contents(list), "000000003\n1       O00000001\n10      O00000010\n9       O00000009\n");
  std::fclose(list);
}

TEST(WorkListSort, ALineTooLongOrMissingFails) {
  bldginit block{};
  // The first list has an entry of 24 characters where 17 are allowed; the second announces two
  // entries and holds one.
  for (const char* text : {"000000001\n9       O000000091234567\n", "000000002\n9       O9\n"}) {
    FILE* list = listOf(text);
    EXPECT_EQ(qvxSortPictureList(block, list), kMsgFailed) << text;
    std::fclose(list);
  }
}

TEST(WorkListEntries, ReadWithBounds) {
  // An ordinal of full width needs no blank before its letter, and a single blank is enough after
  // a shorter one.
  const struct {
    const char* line;
    EntryRead read;
    uint32_t ordinal;
    char letter;
    const char* member;
  } cases[] = {
      {"12      G00000012", EntryRead::Ok, 12, 'G', "00000012"},
      {"99999999O99999999", EntryRead::Ok, 99999999, 'O', "99999999"},
      {"12 I7", EntryRead::Ok, 12, 'I', "7"},
      {"123456789G1", EntryRead::Bad, 0, 0, ""},        // ordinal of nine digits
      {"12      G123456789", EntryRead::Bad, 0, 0, ""}, // member of nine characters
      {"12      G../x", EntryRead::Bad, 0, 0, ""},      // a member name must stay in its folder
      {"12      G", EntryRead::Bad, 0, 0, ""},
      {"G00000012", EntryRead::Bad, 0, 0, ""},
      {"", EntryRead::Bad, 0, 0, ""},
  };
  for (const auto& c : cases) {
    // The added line end turns the empty case into one empty line, which is Bad, and not into an
    // empty file.
    FILE* list = listOf(std::string(c.line) + "\n");
    ListEntry entry;
    EXPECT_EQ(readListEntry(list, entry), c.read) << c.line;
    // A bad line may leave the entry half filled: "12      G../x" has already set 12 and 'G' when
    // its member is refused.
    if (c.read == EntryRead::Ok) {
      EXPECT_EQ(entry.ordinal, c.ordinal) << c.line;
      EXPECT_EQ(entry.letter, c.letter) << c.line;
      EXPECT_EQ(entry.member, c.member) << c.line;
    }
    std::fclose(list);
  }
}

TEST(WorkListEntries, CountLineIsNineDigits) {
  // "00000001x" has the right length, so it fails on the digit check alone.
  const struct {
    const char* line;
    bool ok;
    uint32_t count;
  } cases[] = {{"000000012\n", true, 12}, {"12\n", false, 0}, {"0000000012\n", false, 0},
               {"00000001x\n", false, 0},   {"", false, 0}};
  for (const auto& c : cases) {
    FILE* list = listOf(c.line);
    uint32_t count = 0;
    EXPECT_EQ(readCountLine(list, count), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(count, c.count);
    }
    std::fclose(list);
  }
}

}  // namespace
}  // namespace qvx::artconv
