// Font widths: a small cache of width tables, filled from the platform or,
// where it cannot measure, from the fallback tables of the font's kind.
#include "qvx/filt/fontwidth.h"

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <string>
#include <vector>

#include "fallback_widths.h"
#include "core.h"
#include "internal.h"

namespace qvx::filt {
namespace {

// Also the capacity reserved in SetFont, so the two must stay equal for the pointer to the current
// font to hold.
constexpr size_t kCacheEntries = 15;

bool StartsWithNoCase(std::string_view name, std::string_view prefix) {
  // The size test must come first, because std::equal reads as many characters of the name as the
  // prefix has.
  return name.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> kinds) {
  return std::any_of(kinds.begin(), kinds.end(), [name](std::string_view k) { return StartsWithNoCase(name, k); });
}

// Widths by the font's kind: every character alike for fixed-pitch faces,
// else the sans-serif or the serif table scaled from 12 points.
void FallbackWidths(std::string_view name, int32_t points, std::array<int32_t, 256>& widths) {
  if (IsOneOf(name, {"Modern", "Courier", "Pica", "MS Line"})) {
    // Six tenths of the point size, in twips: 10 points give 120 for every character.
    widths.fill(points * 12);
    return;
  }
  const unsigned char* table = IsOneOf(name, {"Helv", "Arial", "Swiss"}) ? kSansWidths : kSerifWidths;
  // The tables hold widths at 12 points, so this scales by points / 12. Multiplying first keeps
  // the precision: a width of 120 at 10 points gives 120 * 120 / 144 = 100. Fractions are cut off.
  for (int c = 0; c < 256; ++c) widths[c] = table[c] * (points * 12) / 144;
}

}  // namespace

// A nonzero result tells SetFont that the widths were not filled in, so it turns to the fallback
// tables.
int J7JLoadCharWidthTable(std::string_view, int32_t, int32_t, std::array<int32_t, 256>&) { return -1; }

int SetFont(std::string_view name, int32_t points, int32_t style) {
  points = std::clamp(points, 1, kMaxFontPoints);
  core::FontCache& cache = Core().utils.fonts;
  // The current font is a pointer into this vector. Reserving all entries up front keeps
  // emplace_back from moving them; after ResetFontWidths the reservation is made again.
  if (cache.entries.capacity() < kCacheEntries) cache.entries.reserve(kCacheEntries);
  int32_t twips = points * 20;
  auto match = std::find_if(cache.entries.begin(), cache.entries.end(), [&](const core::CachedFont& f) {
    // The name must match exactly here, though the fallback kinds ignore case: "Arial" and "ARIAL"
    // take two entries.
    return f.name == name && f.twips == twips && f.style == style;
  });
  if (match == cache.entries.end()) {
    if (cache.entries.size() < kCacheEntries) {
      cache.entries.emplace_back();
      match = cache.entries.end() - 1;
    } else {
      // The entry selected longest ago has the lowest age and is overwritten in place.
      match = std::min_element(cache.entries.begin(), cache.entries.end(),
                               [](const core::CachedFont& a, const core::CachedFont& b) { return a.age < b.age; });
    }
    match->name = std::string(name);
    match->twips = twips;
    match->style = style;
    if (J7JLoadCharWidthTable(name, twips, style, match->widths) != 0)
      FallbackWidths(name, points, match->widths);
  }
  // Cache hits are stamped too, so age follows the last selection and not the loading.
  match->age = ++cache.clock;
  cache.current = &*match;
  return 0;
}

int32_t CharWidth(int c) {
  const core::CachedFont* font = Core().utils.fonts.current;
  if (!font) return kNoFontCharWidth;
  // The cast keeps a negative char value within the table: -23 reads entry 233.
  return font->widths[static_cast<unsigned char>(c)];
}

int32_t StrWidth(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  // Both the length and the sum are capped at INT32_MAX instead of wrapping.
  return static_cast<int32_t>(std::min<int64_t>(RunWidth(bytes, static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX))), INT32_MAX));
}

int64_t RunWidth(const unsigned char* text, int32_t count) {
  const core::CachedFont* font = Core().utils.fonts.current;
  // A negative count gives width 0, with or without a font.
  if (!font) return static_cast<int64_t>(kNoFontCharWidth) * std::max(count, 0);
  int64_t width = 0;
  for (int32_t i = 0; i < count; ++i) width += font->widths[text[i]];
  return width;
}

// The entries and the pointer into them are replaced together, so the pointer cannot outlive its
// table.
void ResetFontWidths() { Core().utils.fonts = core::FontCache{}; }

}  // namespace qvx::filt
