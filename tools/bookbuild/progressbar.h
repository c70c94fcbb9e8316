// The line bookbuild draws as its progress bar on a terminal.
#pragma once
#include <cstddef>
#include <string>

namespace bookbuild {

// "[3/7] [############..................]  40% QVX1012W Formatting the text
// of the book.": the stage (1 to stages; 0 leaves the count out), the
// percentage (kept within 0 to 100) and the status text as the catalogue
// gives it (UTF-8). The line is cut to `width` characters: a line longer
// than the terminal wraps, and the next redraw could not take it back.
std::string barLine(int stage, int stages, int percent, const std::string& status, size_t width);

}  // namespace bookbuild
