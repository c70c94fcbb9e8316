// Text word lists: their first line (tag, level, kind, language) and the
// extraction of a binary add or stop-word list into one.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

struct Context;
struct ProbeResult;

inline constexpr size_t kWordListLine = 33;    // the first line at most
inline constexpr size_t kExtractWordLetters = 64;  // the word buffer of the writer
inline constexpr char kWordListTag[] = "QVXWL";
inline constexpr uint8_t kFieldSeparator = 0x1C;

// The language name a word list's first line carries, and its reverse
// (an unknown name is language 0).
const char* wordListLanguageName(uint16_t language);
uint16_t wordListLanguageOf(const char* name, size_t length);

// The first line of a word list of that kind, level and language, in the
// bytes of the context's current page (no line end).
size_t wordListHeaderLine(const Context& ctx, uint8_t kind, uint8_t level, uint16_t language,
                          uint8_t* out);

// Whether a character value is one of the break marks written inside a
// list's words ('_', '=', '+', ','), which are no letters of the word.
bool isWordListBreakMark(uint16_t value);

// Reads a text word list's first line: 73 and the kind, level, language and
// content; 9 when it is no word list.
uint16_t NlpProbeWordList(const Context& ctx, const char* path, ProbeResult& result);

// Writes the binary list (kind 4 or 5) of `path` as a text word list named
// like it with the kind's extension; on success `path` (of pathSize bytes)
// takes the new name. 73, 37 (some words left out), or the failure code.
uint16_t NlpExtractWordList(const Context& ctx, char* path, size_t pathSize, uint8_t kind);

}  // namespace qvx::lex

namespace qvx::lex {
// The character values of the context's current page (the PC page when none
// is selected) and the reverse table of such values.
const uint16_t* currentPageChars(const Context& ctx);
void reverseOfChars(const uint16_t* chars, uint8_t* reverse);
// The content byte of a user dictionary by its language.
uint8_t dictContentByLanguage(uint16_t language);
}  // namespace qvx::lex
