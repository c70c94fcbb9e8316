// A PBM or PGM picture as the bitmap record that monodith takes.
#pragma once
#include <vector>

#include "qvx/artbilevel/monodith.h"
#include "pnm.h"

namespace qvx::pbmfax {

// The bitmap with its own storage: rows bottom-up, padded to 4 bytes; a PBM
// picture at 1 bit (entry 0 white, entry 1 black), a PGM picture at 8 bits
// with a grey colour table.
struct Bitmap {
  artconv::bldgimage image{};
  std::vector<artconv::_METRGB> table;
  std::vector<uint8_t> rows;
};

Bitmap bitmapOf(const Pnm& picture);

}  // namespace qvx::pbmfax
