// Text from one character set to another through iconv, inside the compiler.
#pragma once
#include <string>

namespace qvx::dictc {

// Empty when the conversion is not available or a character has no form in
// the target.
std::string convertCharset(const std::string& text, const char* to, const char* from);

}  // namespace qvx::dictc
