// Reading Hunspell files: whole files, their lines, and the fields of a line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qvx::hunspell {

// Throws InputError (line 0) when the file cannot be read.
std::string readWholeFile(const std::string& path);
// Lines without their end (LF or CR LF); a UTF-8 byte-order mark is dropped.
std::vector<std::string_view> splitLines(std::string_view text);
// Fields separated by blanks or tabs.
std::vector<std::string_view> splitFields(std::string_view line);
// The character set named by the SET directive, ISO8859-1 where none is.
std::string findCharset(const std::vector<std::string_view>& lines);

}  // namespace qvx::hunspell
