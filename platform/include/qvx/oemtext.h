// Text for the terminal: the book's 8-bit text (code page 850 or 437) turned
// into UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace qvx::plat {

// Code page 437 uses its own table; every other code page is read as 850.
std::string oemToUtf8(std::string_view text, unsigned codePage = 850);
// Time of day of the local clock.
struct TimeOfDay { int hours, minutes, seconds; };
TimeOfDay timeOfDay();

}  // namespace qvx::plat
