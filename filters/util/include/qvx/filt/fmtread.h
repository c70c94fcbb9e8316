// Readers of the records that carry layout rather than text: tab stops, the
// ruler, and the margin and indent records before a paragraph's text. Each
// is called after the dispatcher took the record's ESC, GS and code, and
// leaves the input after the record (the indent look-ahead leaves it as it
// was, but for the spaces and tab records it drops).
#pragma once
#include <array>
#include <cstdint>

namespace qvx::filt {

inline constexpr int kMaxTabStops = 249;       // stops of a column map
inline constexpr int kMaxTwipsTabStops = 255;  // stops given in twips
inline constexpr int32_t kTwipsPerColumn = 144;

// Tab stops: positions (columns, or twips when asked for), one type
// character each ('N', 'C', 'R', 'D', 'V'; a ruler's 'L' and others) and
// a leader character (0 for none).
struct TabTable {
  int32_t count = 0;
  std::array<uint32_t, kMaxTwipsTabStops> positions{};
  std::array<int32_t, kMaxTwipsTabStops> types{};
  std::array<int32_t, kMaxTwipsTabStops> leaders{};
};

// A tab record (NTB, STB or TBT, by `code`) and every tab record directly
// after it, into `tabs`. With `twips`, positions are in twips (columns of
// 144 twips when the record gives no twips list).
void LoadNTB(int32_t code, TabTable& tabs, bool twips);

// A ruler record: its first (hexadecimal) field into `value`, its
// positions and type characters into `tabs` (a type 0 or 'N' reads as
// 'L'). A tab record directly after it is thrown away. Returns the count.
int32_t LoadRUL(int32_t& value, TabTable& tabs);

// The measures the indent look-ahead finds: the first line's indent, the
// indent of the other lines, and the right-hand measure.
struct IndentMeasures {
  int32_t first = 0;
  int32_t rest = 0;
  int32_t extra = 0;
};

// How the look-ahead treats style records: 0 acts on every record; 2 passes
// over style starts and ends and over the records of a style's definition.
enum class StyleMode { kActOnAll = 0, kPassOverStyles = 2 };

// Looks ahead through the margin and indent records (STM, LRT, IPS, LMR,
// RMI, ETM) before and within a paragraph, positions relative to
// `indent`, in twips. `code` is the record whose head was taken (its
// fields come first), or 0. Stops at the paragraph's end, a sub-document,
// or text after a line end. Everything read is given back, but for the
// leading spaces an absolute indent stands for. False when no look-ahead
// could be had (the measures are then zero).
bool LoadSTMTwipsMode(int32_t indent, IndentMeasures& measures, int32_t code, StyleMode mode);

}  // namespace qvx::filt
