// How BIF is spelled when it is written: quoted values, literal "<", lines.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace qvx::bif {

// Line end of every BIF line; the file is written in binary mode, so the
// bytes are the same whatever the platform.
inline constexpr char kLineEnd[] = "\r\n";

// The text as it fits a field of `size` bytes (its NUL included): mode 1
// doubles every apostrophe, as a quoted attribute value needs; a doubled
// apostrophe goes whole or not at all. Any other mode copies.
std::string massageText(std::string_view text, size_t size, int mode);

// Text that cannot open a tag: every "<" becomes the literal tag "<<>".
std::string literalText(std::string_view text);
// The literal text of one character (a view of `c` itself, or of its
// escape), for writers that go a character at a time.
inline std::string_view literalCharacter(const char& c) {
  return c == '<' ? std::string_view("<<>") : std::string_view(&c, 1);
}

// A tag or an attribute as a writer spells it: the table's spelling in
// lower case (readers compare names without regard to case); an end tag
// keeps its "/". Empty for a code outside the table.
std::string writtenTag(int code);
std::string writtenAttr(int code);

// "name='value'" with the value as it is given.
std::string attribute(const char* name, std::string_view value);
// "name='value'" with the value's apostrophes doubled (at most 511 bytes):
// a value of the user's own.
std::string quotedAttribute(const char* name, std::string_view value);

// "<tag>text" and the line end; the text cannot open a tag.
std::string element(const char* tag, std::string_view text);

}  // namespace qvx::bif
