// The message catalogue as compiled into the resource library: sorted by
// number, generated at build time (gen/catalogue_gen.cpp).
#pragma once

namespace qvx::res {

struct CatalogueEntry {
  unsigned id;
  unsigned length;
  const char* text;  // code page 850 bytes
};

extern const CatalogueEntry kCatalogue[];
extern const int kCatalogueSize;

}  // namespace qvx::res
