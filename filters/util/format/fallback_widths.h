// The fallback character widths (fallback_widths.cpp, generated).
#pragma once

namespace qvx::filt {

// Twips at 12 points of the 256 characters of code page 1252 (0: none).
extern const unsigned char kSerifWidths[256];
extern const unsigned char kSansWidths[256];

}  // namespace qvx::filt
