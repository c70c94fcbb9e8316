// Reading and writing the lines of the picture list.
#include "qvx/piclist/piclist.h"

#include <cinttypes>

namespace qvx::piclist {

// Converts between lines of the picture list and their fields: readLine() fetches a line, parse()
// splits it and format() joins one. Nothing is escaped, so a file name reads back whole only if it
// has no comma.
Line parse(std::string_view text) {
  Line line;
  line.field.fill(kMissing);
  size_t dot = text.find('.');
  line.field[0] = text.substr(0, dot);
  line.present = 1;
  if (dot == std::string_view::npos) return line;
  size_t start = dot + 1;
  for (size_t i = 1; i < kFields; ++i) {
    size_t comma = text.find(',', start);
    bool last = comma == std::string_view::npos || i == kFields - 1;
    // An empty field stays empty; only fields the line lacks keep kMissing.
    line.field[i] = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    line.present = i + 1;
    if (last) break;
    start = comma + 1;
  }
  return line;
}

bool readLine(FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  // A last line without a line feed is still returned.
  if (c == EOF && line.empty()) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string format(uint32_t ordinal, std::string_view type, std::string_view fileName,
                   uint64_t size) {
  char number[16];
  // Eight digits is a minimum: 12 gives 00000012, longer ordinals print in full.
  std::snprintf(number, sizeof number, "%08" PRIu32, ordinal);
  char length[24];
  std::snprintf(length, sizeof length, "%" PRIu64, size);
  std::string line(number);
  line += '.';
  line += type;
  line += ',';
  line += fileName;
  line += ",0,";
  line += length;
  return line;
}

}  // namespace qvx::piclist
