// Text for the terminal: the book's 8-bit text (code page 850 or 437) turned
// into UTF-8, and UTF-8 text turned into an 8-bit code page.
#pragma once
#include <string>
#include <string_view>

namespace qvx::codepage {

// Code page 437 uses its own table; every other code page is read as 850.
std::string oemToUtf8(std::string_view text, unsigned codePage = 850);
// The other way: UTF-8 text into code page 437, 850 or 819 (Latin-1, which
// 1252 is read as too); any other page takes ASCII alone. False when the
// text is no UTF-8 or a character is not in the page: `missing` then holds
// that character (empty for text that is no UTF-8), `out` what came before.
bool utf8ToCodePage(std::string_view utf8, unsigned codePage, std::string& out,
                    std::string& missing);

}  // namespace qvx::codepage
