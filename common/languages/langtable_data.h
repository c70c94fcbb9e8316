// The built-in language table (generated source langtable_data.cpp).
#pragma once

namespace qvx::lang {

constexpr int kLangRows = 16;
// Columns in the order of LANGDATA's string members, the display name left
// out (it comes from the resource library).
constexpr int kLangColumns = 28;
extern const char* const kLangTable[kLangRows][kLangColumns];
// Code page 850 byte -> code page 437 byte; a letter without a 437 form
// maps to the letter without its accent.
extern const unsigned char kCp850To437[256];

}  // namespace qvx::lang
