// The picture list's line format: one reader and one writer for every stage.
// A line is the picture's ordinal, ".", its type, ",", the picture file's
// name, ",", "0", ",", the file's size ("00000012.BMP,/w/a.bmp,0,4711").
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace qvx::piclist {

// A line holds at most this many characters before its line end.
inline constexpr size_t kMaxLine = 256;
inline constexpr size_t kFields = 5;
// What a field that the line does not have reads as.
inline constexpr char kMissing[] = "NULL";
// The type of a picture whose file was not included.
inline constexpr char kNotIncluded[] = "NUL";

struct Line {
  std::array<std::string, kFields> field;
  size_t present = 0;  // fields the line has (1 to 5)

  const std::string& ordinal() const { return field[0]; }
  const std::string& type() const { return field[1]; }
  const std::string& fileName() const { return field[2]; }
  bool complete() const { return present == kFields; }
};

// Splits a line (without its line end): the ordinal ends at the first ".",
// each of the next three fields at a ",", the last at a "," or the end of
// the line (what follows that "," is not part of any field). Missing fields
// read kMissing.
Line parse(std::string_view text);

// The next line of a list without its line end (LF or CR LF), however long;
// false at the end of the file.
bool readLine(FILE* file, std::string& line);

// The line of one picture, without its line end; the ordinal is eight
// digits.
std::string format(uint32_t ordinal, std::string_view type, std::string_view fileName,
                   uint64_t size);

}  // namespace qvx::piclist
