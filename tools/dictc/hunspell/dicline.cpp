// One word line of a .dic file: the word, its flags and the morphological fields that matter.
#include "dicline.h"

#include "textfile.h"

namespace qvx::hunspell {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Morphological fields follow a tab, or a blank before a field "xx:".
std::size_t morphStart(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t') return i;
    if (line[i] == ' ' && i + 3 < line.size() && isLetter(line[i + 1]) && isLetter(line[i + 2]) &&
        line[i + 3] == ':')
      return i;
  }
  return line.size();
}

// The first slash not written "\/" (a word may begin with a slash).
std::size_t flagSlash(std::string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i)
    if (text[i] == '/' && text[i - 1] != '\\') return i;
  return std::string_view::npos;
}

std::string unescapeSlashes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '/') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

DicLine parseDicLine(std::string_view line) {
  DicLine parsed;
  const std::size_t morph = morphStart(line);
  std::string_view head = line.substr(0, morph);
  while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
  const std::size_t slash = flagSlash(head);
  parsed.word = unescapeSlashes(head.substr(0, slash));
  if (slash != std::string_view::npos) parsed.flags = std::string(head.substr(slash + 1));
  for (const std::string_view field : splitFields(line.substr(morph))) {
    if (field.substr(0, 3) == "po:") parsed.partOfSpeech = std::string(field.substr(3));
    if (field.substr(0, 3) == "st:") parsed.stem = std::string(field.substr(3));
  }
  return parsed;
}

}  // namespace qvx::hunspell
