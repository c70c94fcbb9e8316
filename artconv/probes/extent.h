// The extent probes: the width and height of a picture file, read from its
// header without converting it, for the object description.
#pragma once
#include <cstdint>
#include <cstdio>

#include "filters/description.h"

namespace qvx::artconv {

// Units a probe reports its width and height in.
inline constexpr int kUnitsNone = 0;
inline constexpr int kUnitsPixels = 10;
inline constexpr int kUnitsMetric = 20;

// Empties extent, then fills its width and height texts from the probe of
// type ("GIF"; "PNG", "TIF"/"TIFF", "CGM", "JPG"/"JPEG" in any case) when the
// probe gives a size in pixels. The probe's result: 0, or 1 for a wrong
// signature; 0 for a type without a probe. readFault, when given, tells
// whether a read failed before the end of the file (the size then may be
// missing for no fault of the picture).
int qvxlGetObjectExtent(FILE* file, const char* type, ObjectExtent& extent,
                        bool* readFault = nullptr);

// Notes a short read of a probe: a fault unless the file has ended.
void noteShortRead(FILE* file);

// Each probe rewinds the file first. On a wrong signature it prints its
// message to standard output and leaves units, width and height 0; no probe
// reads past the end of the file or walks backwards.
int qvxlXyExtentGIF(FILE* file, int& units, int32_t& width, int32_t& height);
int qvxlXyExtentPNG(FILE* file, int& units, int32_t& width, int32_t& height);
int qvxlXyExtentTIF(FILE* file, int& units, int32_t& width, int32_t& height);
int qvxlXyExtentJPG(FILE* file, int& units, int32_t& width, int32_t& height);
int qvxlXyExtentCGM(FILE* file, int& units, int32_t& width, int32_t& height);

// Case-blind equality: 0 when equal, else 1 (different lengths are unequal).
int lQUIRKstrcmpi(const char* a, const char* b);
// The same over the first n characters.
int lQUIRKstrnicmp(const char* a, const char* b, size_t n);

}  // namespace qvx::artconv
