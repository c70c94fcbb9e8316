// Uncompressed TIFF pictures (and TIFF previews of EPS files) turned into
// GIF work files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qvx/bitmap/bitmap.h"
#include "qvx/bldginit.h"

namespace qvx::artconv {

// What the first image directory of a TIFF says about its pixels.
struct TiffDesc {
  int order = 0;                   // kBigEndianData or kHostOrderData
  uint32_t width = 0;
  uint32_t length = 0;
  uint32_t bits = 1;
  uint32_t photometric = 99;       // none given
  std::vector<uint32_t> stripOffsets;
  std::vector<uint32_t> stripByteCounts;
  uint32_t colourMapCount = 0;
  uint32_t colourMapOffset = 0;
};

// Reads the header and the first directory; false when the TIFF is not one
// this converter takes (1, 4 or 8 bits of one sample, uncompressed, grey or
// palette, top-left orientation, strip arrays of SHORT or LONG values, no
// more pixel bytes than the whole file holds).
bool readTiffDesc(FILE* file, TiffDesc& tiff);

// The palette of 2^bits entries: the colour map's high bytes for palette
// pictures, a grey ramp otherwise. 0, or 1 when the colour map cannot be read.
int qvxBldGtif_rpal(FILE* file, uint32_t photometric, uint32_t bits, uint32_t mapOffset,
                    uint32_t mapCount, int order, bitmap::GbmRgb* palette);

// Reads the strips into data, rows padded to 4 bytes in file order (top row
// first). Strips are clipped to the buffer and to the file; what the file
// lacks stays 0.
int qvxBldGtif_rdata(FILE* file, const TiffDesc& tiff, std::vector<uint8_t>& data);

// Converts the TIFF at path into a GIF work file: "GIF" with the GIF's path
// in path, or type unchanged (nothing left behind) when the TIFF is not
// supported or cannot be read. A temporary preview (".eph" in the work
// folder) is removed after conversion unless debug is set; a picture of the
// book is never touched.
std::string qvxTIFtoGIF(const bldginit& block, std::string& path, const std::string& type);

}  // namespace qvx::artconv
