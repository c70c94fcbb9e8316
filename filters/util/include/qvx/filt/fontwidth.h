// Character widths of the current font, for the writers that measure text
// against tab stops and margins.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace qvx::filt {

// Width of a character when no font was set: one column.
inline constexpr int32_t kNoFontCharWidth = 120;
// Font sizes are taken within 1 point and the largest whose size in twips
// fits 16 bits, so that no width or sum of widths runs over.
inline constexpr int32_t kMaxFontPoints = 1638;

// Makes a font current (`style` bit 0 bold, bit 1 italic), loading its
// widths when not cached; 0, or -1 when no widths could be had.
int SetFont(std::string_view name, int32_t points, int32_t style);
// Width in twips of a character of the current font (120 with none), and the
// sum over a text (at most INT32_MAX).
int32_t CharWidth(int c);
int32_t StrWidth(std::string_view text);
// The sum over a run of text, not held at INT32_MAX: widths are never
// negative, so a position that adds it and is then held there ends where
// adding one width at a time and holding each would.
int64_t RunWidth(const unsigned char* text, int32_t count);

// The platform's widths of a font (size in twips): this system has no
// device to measure fonts, so it always answers -1 and the fallback widths
// are used.
int J7JLoadCharWidthTable(std::string_view name, int32_t twips, int32_t style,
                          std::array<int32_t, 256>& table);

// No font current and the cache empty, as in a freshly loaded filter.
void ResetFontWidths();

}  // namespace qvx::filt
