// The per-language data of the word-analysis engine: small data files of
// the project, one per language index (lexdata/lang<NN>.txt beside the
// library, or in the folder the context's operations table names), read
// once per process and folder when a dictionary of that language is first
// bound. docs/engine-language-data.md describes them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qvx::lex {
struct Context;
}

namespace qvx::lex::engine {

using Codes = std::vector<uint8_t>;

struct LanguageData {
  bool present = false;
  std::string fault;  // "path:line: not understood" of a damaged file (then present is false)
  uint8_t substitute[256];  // letter substitution (small codes; identity where unset)
  uint8_t accent[256];      // the accent step's letter table (identity where unset)
  std::vector<Codes> prefixes;    // elided prefixes that stand before code 27
  Codes after;                    // letters allowed after an elided prefix (empty: any)
  std::vector<Codes> exceptions;  // rests never split off an elided prefix
  std::vector<Codes> clitics;     // by length, then letters
  std::vector<Codes> shortWords;  // by length, then letters
  LanguageData();
};

// The data of a language index (content byte) in the language-data folder
// of the context's table; an empty set when the language has no file, or
// when its file is damaged: then fault names the file and the first
// damaged line, and message -7300 has said so.
const LanguageData& languageData(const Context& ctx, uint8_t content);
// Reads one file; false with a message naming the line when it is damaged.
bool readLanguageData(const std::string& path, LanguageData& out, std::string& error);

// Whether `word` (small codes) is one of `list`.
bool listed(const std::vector<Codes>& list, const uint8_t* word, size_t length);

}  // namespace qvx::lex::engine
