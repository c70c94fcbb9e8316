// One word line of a .dic file: the word, its flags and the morphological fields that matter.
#pragma once
#include <string>
#include <string_view>

namespace qvx::hunspell {

struct DicLine {
  std::string word;
  std::string flags;          // empty when the word has none
  std::string partOfSpeech;   // po: field
  std::string stem;           // st: field
};

// `line` is UTF-8. A slash in the word is written "\/".
DicLine parseDicLine(std::string_view line);

}  // namespace qvx::hunspell
