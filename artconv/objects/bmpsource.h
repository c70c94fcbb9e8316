// The BMP source of the JPEG path: 8- and 24-bit uncompressed BMPs read
// whole and handed out as RGB rows, top row first.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "jpegwrap.h"

namespace qvx::artconv {

// Errors of the BMP source.
enum : int {
  kBmpSrcColourMap = 1001,    // more than 256 colours used
  kBmpSrcBadDepth = 1002,     // neither 8 nor 24 bits
  kBmpSrcBadHeader = 1003,    // header size, or data offset inside the headers
  kBmpSrcBadPlanes = 1004,
  kBmpSrcCompressed = 1006,
  kBmpSrcNotBmp = 1007,       // no "BM"
};

struct _bmp_source_struct {
  FILE* file = nullptr;
  uint8_t colormap[256][3] = {};   // red, green, blue
  std::vector<uint8_t> whole;      // the stored rows, as in the file
  uint32_t rowWidth = 0;           // bytes of a stored row, padded
  uint32_t width = 0;
  uint32_t height = 0;
  bool topDown = false;
  uint32_t currentRow = 0;         // next row to hand out, counted from the top
  int bitsPerPixel = 0;
  qvx_jpeg_density density{};
};

// Reads the headers, colour map and pixels from the file's first byte.
// 0, a code above, kGbmBadSize for a picture past the module's limit, or
// libjpeg's input-end code when the file ends early.
int start_input_bmp(_bmp_source_struct& source);
// One RGB row of width x 3 bytes; false when every row has been handed out.
bool get_row(_bmp_source_struct& source, uint8_t* rgb);
void finish_input_bmp(_bmp_source_struct& source);

}  // namespace qvx::artconv
