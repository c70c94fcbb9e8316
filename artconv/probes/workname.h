// Work files of the picture probes: fresh names in the work folder, created
// so that no existing file is ever taken over.
#pragma once
#include <cstdio>
#include <string>

#include "qvx/bldginit.h"

namespace qvx::artconv {

// Extensions of the probes' work files.
inline constexpr char kExtPreview[] = ".eph";
inline constexpr char kExtBitmap[] = ".bmp";
inline constexpr char kExtObject[] = ".obd";
inline constexpr char kExtGif[] = ".gif";

// Creates path for reading and writing only when no file has that name:
// the stream, or null.
FILE* createExclusive(const std::string& path);

// Creates <work folder>/<8 characters of a fresh temporary name><extension>,
// drawing another name while one is taken. base gets the path without the
// extension. The stream, or null when none can be made.
FILE* createWorkFile(const bldginit& block, const char* extension, std::string& base);

}  // namespace qvx::artconv
