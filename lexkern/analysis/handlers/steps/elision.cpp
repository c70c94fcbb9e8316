// Elided articles and pronouns ("l'avion", "dell'anno"): a prefix of the
// language's list before the first apostrophe is split off and marked, and
// the row's handler runs on the rest.
#include <algorithm>

#include "analysis/handlers/languages/elision.h"
#include "steps.h"

namespace qvx::lex::hand {

namespace {

constexpr uint16_t kShortestText = 3;
// An elision inside the rest nests another handler call; this bounds that recursion.
constexpr uint32_t kMaxDepth = 16;

// Code by code; the shorter first on a tie.
int compare(const ElisionRow& row, const uint16_t* codes, uint16_t length) {
  uint16_t n = std::min(row.length, length);
  for (uint16_t i = 0; i < n; ++i)
    if (row.codes[i] != codes[i]) return row.codes[i] < codes[i] ? -1 : 1;
  return row.length == length ? 0 : row.length < length ? -1 : 1;
}

// In "l'avion" the apostrophe is at 1, so "l" is looked up and the split at 2 leaves "l'" in t and
// "avion" in rest.
uint16_t elide(Frame& f, const ElisionList& list) {
  TokenRecord* t = f.current;
  if (!plainText(t) || t->length < kShortestText || f.depth >= kMaxDepth) return kNothing;
  uint8_t firstClass = classOf(f, t->text[0]);
  if (firstClass != kClassSmall && firstClass != kClassCapital) return kNothing;
  std::u16string codes = codesOf(f, *t, true);
  size_t apostrophe = codes.find(static_cast<char16_t>(code::kApostrophe));
  // The copy into prefix relies on list.longest being at most 8.
  if (apostrophe == std::u16string::npos || apostrophe < list.shortest || apostrophe > list.longest)
    return kNothing;
  uint16_t prefix[8] = {};
  std::copy_n(codes.begin(), apostrophe, prefix);
  if (!inElisionList(list, prefix, static_cast<uint16_t>(apostrophe))) return kNothing;

  tok::PoolMark mark = tok::markPool(f.ctx, tok::kPool1);
  // Reserved before the property goes on, so a full pool leaves the token as it was.
  if (!reserveRecords(f.ctx, mark, 1, 1)) return tok::kRcPoolFull;
  NlpAddProperty(f.ctx, t, prop::kElided, 0, 0);
  if (apostrophe + 1 == codes.size()) return kChanged;
  TokenRecord* rest = nullptr;
  uint16_t rc = NlpSplitToken(f.ctx, t, static_cast<uint32_t>(apostrophe + 1), tok::kSelectAll, rest);
  if (rc != tok::kRcOk) return rc;
  // The unit's end moves with the split, or the walk would stop short of rest.
  if (f.last == t) f.last = rest;
  f.current = rest;
  ++f.depth;
  // The walk goes on after f.current and won't visit rest itself, so the handler has to run on it
  // here.
  rc = rest->type == tok::kTypeText ? f.handler(f) : kNothing;
  --f.depth;
  // The split is already a change, even when the handler finds nothing to do.
  return rc == kNothing ? kChanged : rc;
}

}  // namespace

// Binary search over the half-open range from low to high: the rows must be sorted in the order
// compare uses, or entries are missed.
bool inElisionList(const ElisionList& list, const uint16_t* codes, uint16_t length) {
  size_t low = 0, high = list.count;
  while (low < high) {
    size_t mid = (low + high) / 2;
    int c = compare(list.rows[mid], codes, length);
    if (c == 0) return true;
    if (c < 0) low = mid + 1;
    else high = mid;
  }
  return false;
}

uint16_t stepElisionA(Frame& f) { return elide(f, kElisionA); }
uint16_t stepElisionB(Frame& f) { return elide(f, kElisionB); }
uint16_t stepElisionC(Frame& f) { return elide(f, kElisionC); }

}  // namespace qvx::lex::hand
