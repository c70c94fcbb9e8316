// Bitmap records written as BMP files, and BMP files turned into the book's
// object data: JPEG for 24 bits, GIF for the other depths.
#pragma once
#include <cstdio>
#include <string>

#include "qvx/artbilevel/monodith.h"

namespace qvx::artconv {

// Writes image as an uncompressed BMP from the file's first byte (16-bit
// records as 24-bit). 0, or 8 when a write fails.
int qvxlLoadBMPfile(const bldgimage& image, FILE* out);

// Why a BMP became no object, for the caller's message.
struct BmpObjectFault {
  int code = 0;         // bitmap-module or BMP-source code, or libjpeg's
  std::string detail;   // libjpeg's text, when it failed
};

// Converts the open BMP into objectBase + ".obd" (the suffix is appended to
// objectBase). "JPG" or "GIF", or nullptr when nothing was written; a
// partly written object file is removed.
const char* qvxlProcessBMPdata(FILE* bmp, const char* name, std::string& objectBase,
                               BmpObjectFault* fault = nullptr);

}  // namespace qvx::artconv
