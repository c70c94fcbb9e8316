// The symbol table of a conversion, built from the code-page library's symbol rows.
#include "symbols.h"

#include <cstddef>

namespace qvx::conv {

SymbolTable emptySymbolTable() {
  SymbolTable table;
  table.fill(kNoSuchSymbol);
  return table;
}

void buildTranslationTable(SymbolTable& table, int16_t codePage) {
  table.fill(kNoSuchSymbol);
  if (codePage != 850 && codePage != 437) return;
  for (const convert* row = kSymbolRows; row->ISO_point != 0; ++row) {
    if (row->ISO_point < kSymbolTableSize)
      table[row->ISO_point] = codePage == 850 ? row->point_850 : row->point_437;
  }
}

unsigned char convertISOSymbol(const SymbolTable& table, int32_t codePoint) {
  if (codePoint < 0 || codePoint >= kSymbolTableSize) return kNoSuchSymbol;
  return table[static_cast<std::size_t>(codePoint)];
}

}  // namespace qvx::conv
