// Reading Hunspell files: whole files, their lines, and the fields of a line.
#include "textfile.h"

#include <fstream>
#include <iterator>

#include "qvx/hunspell/lemmas.h"

namespace qvx::hunspell {

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path, 0, "cannot be read");
  // The parentheses around the first iterator keep this from being read as a function declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw InputError(path, 0, "cannot be read");
  return text;
}

// The views point into the caller's buffer, which must outlive them. Empty text gives no lines,
// and a final LF adds no empty one: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a further LF, end is npos and this takes all the rest.
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the line's end leave i equal to start, which would otherwise add an empty field.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

std::string findCharset(const std::vector<std::string_view>& lines) {
  for (const std::string_view line : lines) {
    const auto fields = splitFields(line);
    // The first SET with a value wins; a bare SET is passed over.
    if (fields.size() >= 2 && fields[0] == "SET") return std::string(fields[1]);
  }
  return "ISO8859-1";
}

}  // namespace qvx::hunspell
