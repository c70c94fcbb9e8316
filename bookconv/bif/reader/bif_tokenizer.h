// The BIF readers: GetToken cuts the input into text and block tags (inline
// tags stay inside the text, checked and written in their table spelling),
// GetAttribute reads a block tag's attributes one by one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "bif_input.h"
#include "ground/context/convstate.h"
#include "bif/services/text_services.h"

namespace qvx::conv {

inline constexpr char kCompTok[] = "TOK";

// The conversion's reader of `file`, made at its first read (and again
// for another file).
BifInput& newBifInput(ConverterState& conv, FILE* file);
inline BifInput& bifInput(ConverterState& conv, FILE* file) {
  BifInput* input = conv.pass0.input.get();
  return input != nullptr && input->file() == file ? *input : newBifInput(conv, file);
}
// Forgets the reader, as pass 0 ends: the file may be closed after it.
void dropBifInput(ConverterState& conv);

// GetToken on conv.io.fhInFile, the token left in the reader
// (bifInput(conv, conv.io.fhInFile).token()): a view of the input wherever
// it is the input's own bytes.
int16_t nextToken(ConverterState& conv);

// Skips whitespace, counting line feeds (the conversion's pass-0 line
// counter: 1 when pass 0 starts, raised by every line feed read).
void skipWhitespace(FILE* in, ConverterState& conv);

// The next token's code: a block tag's code (the buffer then holds the tag
// text up to its name; its attributes are unread), TOK_TEXT (the buffer
// holds the text with its inline tags) or TOK_EOF. An input that ends
// inside a tag, block or inline, stops the conversion as cut off.
int16_t GetToken(buffer* token, FILE* in, ConverterState& conv);

// The next attribute's code with its value in the buffer (quotes kept);
// TOK_TAG_END at the tag end character (which the buffer then holds);
// TOK_TEXT for an unknown name (the buffer holds it; its value is read
// over); TOK_EOF only when the input cannot be read further without being
// at its end. An input that ends before the tag end character stops the
// conversion as cut off. A name without an equals sign has an empty value.
int32_t GetAttribute(buffer* value, FILE* in, ConverterState& conv);
// The same into a string: a handler that reads its tag's attributes one
// after another keeps one string for them all.
int32_t GetAttribute(std::string& value, FILE* in, ConverterState& conv);

}  // namespace qvx::conv
