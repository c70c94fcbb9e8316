/*
 * Turns ISO code points into characters of code page 850 or 437 through one shared table, which
 * buildTranslationTable must fill first; until then, and after a call with another page, lookups
 * give kNoSuchSymbol.
 */
#include "symbols.h"

#include <array>
#include <cstddef>

namespace qvx::conv {

namespace {

std::array<unsigned char, kSymbolTableSize> makeEmpty() {
  std::array<unsigned char, kSymbolTableSize> table;
  table.fill(kNoSuchSymbol);
  return table;
}

std::array<unsigned char, kSymbolTableSize> symbolTable = makeEmpty();

}  // namespace

void buildTranslationTable(int16_t codePage) {
  symbolTable.fill(kNoSuchSymbol);
  if (codePage != 850 && codePage != 437) return;
  // A row whose ISO_point is 0 ends the list.
  for (const convert* row = kSymbolRows; row->ISO_point != 0; ++row) {
    if (row->ISO_point < kSymbolTableSize)
      symbolTable[row->ISO_point] = codePage == 850 ? row->point_850 : row->point_437;
  }
}

unsigned char convertISOSymbol(int32_t codePoint) {
  if (codePoint < 0 || codePoint >= kSymbolTableSize) return kNoSuchSymbol;
  return symbolTable[static_cast<std::size_t>(codePoint)];
}

}  // namespace qvx::conv
