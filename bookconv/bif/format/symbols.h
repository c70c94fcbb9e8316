// Symbols: the byte that stands in the book's code page for a character
// given by its code point (the SYM tag, Unicode text of the filters).
#pragma once
#include <array>
#include <cstdint>

#include "qvx/codepage/codepage.h"

namespace qvx::conv {

// The rows of the symbol table (the code-page tables' own).
using codepage::convert;
using codepage::kSymbolRows;

// Code points below this have a place in the symbol table.
inline constexpr int kSymbolTableSize = 10000;
// The byte of a character the code page does not have.
inline constexpr unsigned char kNoSuchSymbol = 177;

// A conversion's symbol table: a byte for every code point below
// kSymbolTableSize.
using SymbolTable = std::array<unsigned char, kSymbolTableSize>;
// A table in which every symbol is kNoSuchSymbol.
SymbolTable emptySymbolTable();

// Fills the symbol table for code page 850 or 437; for any other code page
// every symbol is kNoSuchSymbol.
void buildTranslationTable(SymbolTable& table, int16_t codePage);
// The table's byte for a code point; kNoSuchSymbol outside the table.
unsigned char convertISOSymbol(const SymbolTable& table, int32_t codePoint);

}  // namespace qvx::conv
