// The bitmap of a metafile that holds one, and its IM image.
#pragma once
#include <cstdint>
#include <vector>

#include "qvx/artbilevel/monodith.h"
#include "qvx/bldginit.h"

namespace qvx::artconv {

// What qvxGetBitMap collects: the record handed on, and the storage its
// pointers lead into.
struct MetBitmap {
  bldgimage image{};
  std::vector<_METRGB> colours;  // 2^bits entries (none for 24 bits)
  std::vector<uint8_t> data;     // rows bottom row first, 4-byte padded
  bool complete = false;         // a descriptor and all of its rows were read
};

inline constexpr int kImageWritten = kMonoDone;  // 25900
// A bitmap of at most this many pixels each way gives no IM image.
inline constexpr uint16_t kSmallestImageSide = 9;

// Reads the descriptor and the image-data parts of the open metafile into
// bitmap (rows never past width x height). 0, or 5766 for damage: a field
// that breaks the layout, data without its mark, too much or too little
// data.
int readMetBitmap(FILE* metafile, MetBitmap& bitmap);
// Hands a complete bitmap to monodith, which writes the IM image to image
// and closes it: its answer, 25900 when written. A bitmap smaller than 9
// both ways, or an incomplete one, gives 5766 (image closed).
int qvxGetBitMap(const bldginit& block, MetBitmap& bitmap, FILE* image);
// The metafile's bitmap as an IM image file: 25900 when written, else
// 5766 or monodith's answer, and no image file is left.
int qvxMetToCDPS(const bldginit& block, const char* metafile, const char* imagePath,
                 MetBitmap& bitmap);

}  // namespace qvx::artconv
