// White space: what counts as blank, and stripping it.
#include <cstring>

#include "text_services.h"

namespace qvx::conv {

namespace {

// Strips in place: the text keeps its address, and one move closes the gap, so "  ab" has skip 2
// and becomes "ab".
template <typename Pred>
void stripLeading(char* text, Pred drop) {
  size_t skip = 0;
  while (text[skip] != '\0' && drop(static_cast<unsigned char>(text[skip]))) ++skip;
  // The ranges may overlap, hence memmove; the + 1 brings the NUL along.
  if (skip > 0) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

// Cuts from the end by writing a new NUL; a text dropped whole, or already empty, ends as "".
template <typename Pred>
void stripTrailing(char* text, Pred drop) {
  size_t length = std::strlen(text);
  while (length > 0 && drop(static_cast<unsigned char>(text[length - 1]))) --length;
  text[length] = '\0';
}

}  // namespace

void stripPreceedingWhitespace(char* text) { stripLeading(text, isWhitespace); }
void stripTrailingWhitespace(char* text) { stripTrailing(text, isWhitespace); }

void stripLeadingChar(char* text, char ch) {
  // Both sides are unsigned char: where char is signed, byte 0xE9 would be -23 in ch but 233 in c
  // and never match.
  stripLeading(text, [ch](unsigned char c) { return c == static_cast<unsigned char>(ch); });
}

void stripTrailingChar(char* text, char ch) {
  stripTrailing(text, [ch](unsigned char c) { return c == static_cast<unsigned char>(ch); });
}

}  // namespace qvx::conv
