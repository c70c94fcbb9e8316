// A readable description of rules, one line per paragraph style:
//
//   # a comment
//   codepage 850
//   "Heading 1" -> topic 0 outline=1 keyword="Chapter ([0-9]+) "
//   Code        -> figure 2
//   "Link"      -> command
//
// A style name (quoted when it holds blanks) "->" an element: "topic",
// "caption", "alert" or "reference" (style rules), "figure" or "termlist"
// (style names), each with its group number, or "command". Style rules take
// the options mode= (default 1), outline=, keyword=, number= and flags=.
// Items keep the order of the lines. "codepage" is 437, 850 (the default),
// 1252 or 999, wherever its line stands; style names (UTF-8 in the
// description) are written in it, the way the filter reads the document's
// names: 437 and 850 by their tables, 1252 as Latin-1, 999 in ASCII alone.
#pragma once

#include <string>
#include <string_view>

#include "qvx/buildcmn/rulesdata.h"

namespace qvx::mkrules {

// Fills rules (made empty by InitRULESDATA) from the description. On a bad
// line returns false with "line N: what" in error; rules then holds the
// lines before it.
bool parseRulesDescription(std::string_view text, RULESDATA& rules, std::string& error);

}  // namespace qvx::mkrules
