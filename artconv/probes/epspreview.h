// The previews of EPS pictures: the metafile or TIFF preview of a binary
// EPS copied out, or the hexadecimal preview of a text EPS made a GIF.
#pragma once
#include <cstdio>
#include <string>

#include "qvx/bldginit.h"

namespace qvx::artconv {

// The preview of the EPS at path as a work file: "WMF" or "TIF" (the copied
// preview, ".eph"), or "GIF" (the text preview converted, ".obd"), with the
// work file's path in path. A binary EPS with both previews or none gives
// "UID"; any other refusal leaves type as it was. path changes only with a
// work file made.
std::string qvxExtractEPSheader(const bldginit& block, std::string& path,
                                const std::string& type);

// Converts the text preview of the open EPS into objectBase + ".obd" (a GIF).
// 0, or 1 when there is no 1-bit preview or it cannot be converted.
int qvxPreviewToGIF(const bldginit& block, FILE* eps, const std::string& objectBase);

}  // namespace qvx::artconv
