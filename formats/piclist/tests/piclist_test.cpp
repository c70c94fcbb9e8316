// The picture list's lines: split as every reader splits them, written as
// the converter writes them, and read back whole whatever their length.
#include <gtest/gtest.h>

#include <cstdio>

#include "qvx/piclist/piclist.h"

namespace qvx::piclist {
namespace {

using Fields = std::array<std::string, kFields>;

TEST(PictureListLine, SplitsAtTheFirstDotThenAtCommas) {
  const struct {
    const char* text;
    size_t present;
    Fields fields;
  } cases[] = {
      {"00000001.BMP,/w/a.bmp,0,4711", 5, {"00000001", "BMP", "/w/a.bmp", "0", "4711"}},
      // A dot in the file name belongs to the name; only the first one counts.
      {"7.TIF,a.b.c,0,9", 5, {"7", "TIF", "a.b.c", "0", "9"}},
      // What follows a fifth comma is part of no field.
      {"2.BMP,n,0,5,extra,more", 5, {"2", "BMP", "n", "0", "5"}},
      {"5.NUL", 2, {"5", "NUL", "NULL", "NULL", "NULL"}},
      {"3.BMP,name", 3, {"3", "BMP", "name", "NULL", "NULL"}},
      {"3.BMP,,0,", 5, {"3", "BMP", "", "0", ""}},
      {"no dot, at all", 1, {"no dot, at all", "NULL", "NULL", "NULL", "NULL"}},
      {"", 1, {"", "NULL", "NULL", "NULL", "NULL"}},
  };
  for (const auto& c : cases) {
    Line line = parse(c.text);
    EXPECT_EQ(line.present, c.present) << c.text;
    EXPECT_EQ(line.field, c.fields) << c.text;
    EXPECT_EQ(line.complete(), c.present == kFields) << c.text;
  }
}

TEST(PictureListLine, TheWrittenLineReadsBack) {
  std::string text = format(12, "BMP", "/work/pic 1.bmp", 4294967296u);
  EXPECT_EQ(text, "00000012.BMP,/work/pic 1.bmp,0,4294967296");
  Line line = parse(text);
  EXPECT_EQ(line.field, (Fields{"00000012", "BMP", "/work/pic 1.bmp", "0", "4294967296"}));
  EXPECT_EQ(format(99999999, kNotIncluded, "x", 0), "99999999.NUL,x,0,0");
}

TEST(PictureListLine, LinesAreReadWholeWithoutTheirLineEnd) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string longLine(3 * kMaxLine, 'x');
  std::string bytes = "1.A,a,0,1\r\n\n" + longLine + "\nlast";
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  std::string line;
  std::vector<std::string> lines;
  while (readLine(file, line)) lines.push_back(line);
  std::fclose(file);
  EXPECT_EQ(lines, (std::vector<std::string>{"1.A,a,0,1", "", longLine, "last"}));
}

}  // namespace
}  // namespace qvx::piclist
