// The BIF readers: GetToken cuts the input into text and block tags (inline
// tags stay inside the text, checked and written in their table spelling),
// GetAttribute reads a block tag's attributes one by one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "convstate.h"
#include "convutil.h"

namespace qvx::conv {

inline constexpr char kCompTok[] = "TOK";

// The parser's line counter: set to 1 when pass 0 starts, raised by every
// line feed read.
struct ParserGlobal {
  uint32_t lineNumber;
};
extern ParserGlobal _parserGlobal;
void initParserGlobal();

// Skips whitespace, counting line feeds.
void skipWhitespace(FILE* in);

// The next token's code: a block tag's code (the buffer then holds the tag
// text up to its name; its attributes are unread), TOK_TEXT (the buffer
// holds the text with its inline tags) or TOK_EOF.
int16_t GetToken(buffer* token, FILE* in, Q7Global* g, Q7UniStrings* strings);

// The next attribute's code with its value in the buffer (quotes kept);
// TOK_TAG_END at the tag end character (which the buffer then holds);
// TOK_TEXT for an unknown name (the buffer holds it); TOK_EOF at the end of
// input. A name without an equals sign has an empty value.
int32_t GetAttribute(buffer* value, FILE* in, Q7Global* g);

// Inline-tag handlers, called by GetToken: they read the tag's attributes
// and append the tag's rest (or, for SYM, its symbol) to the token text.
void HandleGenericInline(std::string& token, FILE* in, Q7Global* g);
void HandleIspot(std::string& token, FILE* in, Q7Global* g);
void HandleSymbols(std::string& token, FILE* in, Q7Global* g);

}  // namespace qvx::conv
