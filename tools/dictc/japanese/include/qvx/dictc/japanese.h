// The compiler's Japanese writers: the indexed character-tree dictionary
// (kind 6, "JS") and the user word list (kind 7, "JU"), and the project's
// category scheme that fills the JS dictionary's four category tables
// (docs/japanese-categories.md).
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace qvx::dictc::ja {

inline constexpr uint16_t kJapanese = 10564;
inline constexpr int kMaxJsCategory = 32;  // a tree entry's mask holds 1-32
inline constexpr int kMaxJuCategory = 38;

// A word in page 932's bytes (double-byte characters only) and its
// categories: bit c - 1 for category c.
struct JaWord {
  std::string bytes;
  uint64_t categories = 0;
};

// The category number of a scheme name ("noun", "verb", ...) or of a
// decimal number 1-38; 0 when it is neither.
int categoryNumber(const std::string& name);
// The scheme's name of a category number ("" for one without a name).
const char* categoryName(int number);

// Reads "word<TAB>category[,category...]" lines (UTF-8; '#' and empty lines
// skipped), converting each word to page 932. A word given on several lines
// keeps the categories of the later line (the word list's rule). A word the
// page cannot write, or with a single-byte character, is counted in
// `skipped`; false with a message naming the line for a bad category.
bool readJaWordList(std::istream& in, int maxCategory, std::vector<JaWord>& words, size_t& skipped,
                    std::string& error);

struct JsOptions {
  uint8_t level = 23;        // 21-23
  uint16_t blockSize = 512;  // 16-2048
};
// The kind-6 file of the words (categories 1-32). False with a message when
// the options or the words do not fit the layout (a block number or page
// count past 16 bits, a sibling more than 65,535 entries away).
bool writeJsDictionary(const std::vector<JaWord>& words, const JsOptions& options,
                       std::vector<uint8_t>& out, std::string& error);

// The kind-7 text: the user word-list header line (level 16, kind 7,
// JAPANESE), then one line a word: its bytes, a blank and its category
// numbers separated by commas. False for a category past 38 or a word
// whose line would reach 1023 characters.
bool writeJuList(const std::vector<JaWord>& words, std::string& out, std::string& error);

}  // namespace qvx::dictc::ja

namespace qvx::dictc::ja {

// dictc --kind 6 or 7: the word list file `input` as a JS dictionary or a
// JU list, into `bytes`; words the page cannot write are counted in
// `skipped`. False with a message.
bool compileJapaneseFile(const std::string& input, int kind, const JsOptions& options, std::string& bytes,
                         size_t& skipped, std::string& error);

}  // namespace qvx::dictc::ja
