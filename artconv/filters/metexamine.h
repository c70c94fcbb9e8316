// Whether a converted metafile holds one bitmap and nothing else.
#pragma once
#include <cstdio>

namespace qvx::artconv {

inline constexpr int kMetNotADocument = 0;
inline constexpr int kMetOneBitmap = 100;
inline constexpr int kMetOther = 200;

// 0 when the file is not a metafile document (or cannot be read), 100 when
// its graphics data is one image order inside one image object, 200 for
// anything else, a damaged file included.
int qvxlExamineMet(const char* path);
// The drawing orders from the current position to end: 100 for exactly one
// image order among accepted orders, else 200.
int qvxlExamineOpCodes(FILE* file, long end);

}  // namespace qvx::artconv
