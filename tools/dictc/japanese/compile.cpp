// dictc's Japanese road: a word list file to a JS dictionary or a JU list.
#include <fstream>

#include "qvx/dict/kinds.h"
#include "qvx/dictc/japanese.h"

namespace qvx::dictc::ja {

bool compileJapaneseFile(const std::string& input, int kind, const JsOptions& options, std::string& bytes,
                         size_t& skipped, std::string& error) {
  std::ifstream in(input);
  if (!in) return error = "cannot read the file", false;
  std::vector<JaWord> words;
  int maxCategory = lex::japaneseIndexKind(kind) ? kMaxJsCategory : kMaxJuCategory;
  if (!readJaWordList(in, maxCategory, words, skipped, error)) return false;
  if (lex::japaneseListKind(kind)) return writeJuList(words, bytes, error);
  std::vector<uint8_t> image;
  if (!writeJsDictionary(words, options, image, error)) return false;
  bytes.assign(image.begin(), image.end());
  return true;
}

}  // namespace qvx::dictc::ja
