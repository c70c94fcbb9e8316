// The builder's sorts (Shell sorts where their order of equal keys shows, a
// radix sort by the texts' first bytes elsewhere) and the case-variant
// arrangement of the index order.
#include "sorts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include "collate.h"

namespace qvx::bookidx {

namespace {
// after(i, j): element i must come after element j; swap(i, j) exchanges them.
template <class After, class Swap>
void shellSort(int32_t n, After after, Swap swap) {
  for (int32_t gap = n / 2; gap > 0; gap /= 2)
    for (int32_t i = gap; i < n; ++i)
      for (int32_t j = i - gap; j >= 0 && after(j, j + gap); j -= gap) swap(j, j + gap);
}

// The same sort over values that carry what it compares: after(a, b), value
// a must come after value b. The order of the values is all a Shell sort's
// steps depend on, so it leaves equal values exactly where shellSort would
// with the same order, but reads no other array for a comparison. Values
// are moved down their chain rather than swapped along it, to the same
// effect.
template <class T, class After>
void shellSortBy(T* values, int32_t n, After after) {
  for (int32_t gap = n / 2; gap > 0; gap /= 2)
    for (int32_t i = gap; i < n; ++i) {
      const T value = values[i];
      int32_t j = i - gap;
      for (; j >= 0 && after(values[j], value); j -= gap) values[j + gap] = values[j];
      values[j + gap] = value;
    }
}

void raiseLimit(XG& xg) {
  if (xg.sorted > 5000) xg.limit = 500;
  if (xg.sorted > 10000) xg.limit = 900;
  if (xg.sorted > 20000) xg.limit = 1400;
  if (xg.sorted > 30000) xg.limit = 2000;
}

bool foldedBy(const unsigned char* text, const std::array<unsigned char, 256>& fold) {
  for (; *text != 0; ++text)
    if (fold[*text] != *text) return false;
  return true;
}

// Puts values[order[i]] at i for each i.
template <class T>
void permute(T* values, const std::vector<int32_t>& order) {
  std::vector<T> old(values, values + order.size());
  for (size_t i = 0; i < order.size(); ++i) values[i] = old[static_cast<size_t>(order[i])];
}

// The texts lie where the reader met them, so a walk in the list's order
// reads them at random: each is asked for this many entries ahead.
constexpr int32_t kReadAhead = 8;

// Sorts entries (with a 64-bit `key`) by key, equal keys by `before`: a
// radix sort by the keys' bytes, the last first, which takes no comparison
// and so no branch that a sort's comparisons would miss. Bytes that every
// key shares cost no pass; equal keys (texts that share their first eight
// bytes) are few, and sorted after.
template <class Entry, class Before>
void sortByKey(std::span<Entry> entries, Before before) {
  const size_t n = entries.size();
  if (n < 2) return;
  std::array<std::array<uint32_t, 256>, 8> counts{};
  for (const Entry& e : entries)
    for (int d = 0; d < 8; ++d) ++counts[d][(e.key >> (8 * d)) & 0xFF];
  std::vector<Entry> spare(n);
  Entry* from = entries.data();
  Entry* to = spare.data();
  for (int d = 0; d < 8; ++d) {
    std::array<uint32_t, 256>& place = counts[d];
    if (place[(from[0].key >> (8 * d)) & 0xFF] == n) continue;
    uint32_t sum = 0;
    for (uint32_t& c : place) sum += std::exchange(c, sum);
    for (size_t i = 0; i < n; ++i) to[place[(from[i].key >> (8 * d)) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != entries.data()) std::copy(from, from + n, entries.data());
  for (size_t first = 0; first < n;) {
    size_t end = first + 1;
    while (end < n && entries[end].key == entries[first].key) ++end;
    if (end - first > 1) std::sort(entries.begin() + first, entries.begin() + end, before);
    first = end;
  }
}

// The word list's texts are distinct, so there is one right order: the
// sorted front the list starts with stays, the words added since are sorted
// and merged in, and the counts, the numbers and each number's position go
// along.
void sortWordList(int32_t n, XG& xg) {
  unsigned char** list = xg.wordptr;
  // Each entry sorted with its key beside it, so a comparison reads no other
  // array unless two keys agree.
  struct Entry {
    uint64_t key;
    int32_t at;
  };
  std::vector<Entry> entries(static_cast<size_t>(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) {
    if (i + kReadAhead < n) __builtin_prefetch(list[i + kReadAhead]);
    entries[i] = Entry{leadKey(list[i]), i};
  }
  auto before = [list](const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key < b.key : bytecmp(list[a.at], list[b.at]) < 0;
  };
  int32_t front = n > 0 ? 1 : 0;
  while (front < n && before(entries[front - 1], entries[front])) ++front;
  sortByKey(std::span(entries).subspan(static_cast<size_t>(front)), before);
  std::inplace_merge(entries.begin(), entries.begin() + front, entries.end(), before);
  std::vector<int32_t> order(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].at;
  permute(list, order);
  permute(xg.wordcnt, order);
  permute(xg.wordocc, order);
  for (int32_t i = 0; i < n; ++i)
    if (xg.wordocc[i] < xg.placeOf.size()) xg.placeOf[xg.wordocc[i]] = i;
}

constexpr int32_t kMaxRest = 0x3F;  // the flag byte's six bits

// One run [first, end) of case variants in index; returns its flag byte.
// The run stays one word however many variants it has: past 63 further
// variants the six bits stay full, and the word's extent is its run (every
// form reads back as written; a second word would show its first form in
// small letters).
unsigned char arrangeRun(unsigned char* const* list, uint16_t* index, int32_t first,
                         int32_t end) {
  auto text = [&](int32_t pos) { return list[index[pos]]; };
  auto moveTo = [&](int32_t from, int32_t to) { std::swap(index[from], index[to]); };
  auto findFrom = [&](int32_t from, auto test) {
    for (int32_t pos = from; pos < end; ++pos)
      if (test(text(pos))) return pos;
    return int32_t{-1};
  };
  unsigned char flag = 0;
  int32_t placed = first;
  // A run without a small-letter form keeps its first entry in front.
  int32_t small = findFrom(first, [](auto t) { return foldedBy(t, kFoldLower); });
  if (small >= 0) moveTo(small, first);
  ++placed;
  int32_t caps = findFrom(placed, [](auto t) { return foldedBy(t, kFoldUpper); });
  if (caps >= 0) {
    moveTo(caps, placed++);
    flag |= 0x40;
  }
  const unsigned char* front = text(first);
  size_t len = std::strlen(reinterpret_cast<const char*>(front));
  bool letterAfterFirst = false;
  for (size_t i = 1; i < len; ++i) letterAfterFirst = letterAfterFirst || isLetter(front[i]);
  if (letterAfterFirst && placed < end) {
    std::vector<unsigned char> initial(front, front + len + 1);
    initial[0] = kFoldUpper[initial[0]];
    int32_t cap = findFrom(placed, [&](auto t) { return bytecmp(t, initial.data()) == 0; });
    if (cap >= 0) {
      moveTo(cap, placed++);
      flag |= 0x80;
    }
  }
  int32_t rest = end - placed;
  uint16_t* tail = index + placed;
  shellSort(
      rest, [&](int32_t i, int32_t j) { return bytecmp(list[tail[i]], list[tail[j]]) > 0; },
      [&](int32_t i, int32_t j) { std::swap(tail[i], tail[j]); });
  return static_cast<unsigned char>(flag + std::min(rest, kMaxRest));
}
}  // namespace

void bldsorta(unsigned char** list, int32_t n, XG& xg) {
  if (list != xg.wordptr) {
    bldsortu(list, n);
    return;
  }
  raiseLimit(xg);
  sortWordList(n, xg);
  if (n >= xg.sortDue) xg.sortDue = 0;  // a sort noted before is part of this one
}

void bldsortlater(XG& xg) {
  raiseLimit(xg);
  xg.sorted = xg.unique;
  xg.sortDue = xg.unique;
}

void bldsortdue(XG& xg) {
  if (xg.sortDue > 0) sortWordList(xg.sortDue, xg);
  xg.sortDue = 0;
}

void bldsortu(unsigned char** list, int32_t n) {
  shellSort(
      n, [&](int32_t i, int32_t j) { return bytecmp(list[i], list[j]) > 0; },
      [&](int32_t i, int32_t j) { std::swap(list[i], list[j]); });
}

void bldsortf(int32_t n, uint16_t* index, XG& xg) {
  // Descending counts as ascending keys, over all of int32_t.
  std::vector<uint64_t> values(static_cast<size_t>(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i)
    values[i] = static_cast<uint64_t>(static_cast<uint32_t>(int64_t{INT32_MAX} - xg.wordcnt[i])) << 32 |
                static_cast<uint32_t>(i);
  shellSortBy(values.data(), n, [](uint64_t a, uint64_t b) { return a >> 32 > b >> 32; });
  for (int32_t i = 0; i < n; ++i) index[i] = static_cast<uint16_t>(values[i]);
}

void bldsortfront(int32_t n, int32_t front, uint16_t* index, XG& xg) {
  std::iota(index, index + n, uint16_t{0});
  if (front <= 0 || front >= n) return;
  const int32_t* counts = xg.wordcnt;
  auto more = [counts](uint16_t a, uint16_t b) { return counts[a] > counts[b]; };
  std::nth_element(index, index + front - 1, index + n, more);
  // The front holds counts at least the edge's, the rest at most it: the
  // front is the one bldsortf makes when no count equal to the edge's lies
  // behind it.
  const int32_t edge = counts[index[front - 1]];
  if (std::none_of(index + front, index + n, [&](uint16_t i) { return counts[i] == edge; })) return;
  bldsortf(n, index, xg);
}

namespace {
// An entry of the index order's sort, its key beside it, so a comparison
// reads no other array unless two keys agree; and when they do, the text
// is read only if it is longer than its key: two texts of eight bytes or
// fewer with the same key are the same apart from case.
struct Keyed {
  uint64_t key;
  uint32_t at;
  bool longer;  // the text has more than eight bytes
  bool small;   // the text is in small letters
};

bool longerThanItsKey(const unsigned char* text) {
  for (int i = 0; i < 8; ++i)
    if (text[i] == 0) return false;
  return text[8] != 0;
}

std::vector<Keyed> foldedKeys(unsigned char* const* list, int32_t n) {
  std::vector<Keyed> entries(static_cast<size_t>(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) {
    if (i + kReadAhead < n) __builtin_prefetch(list[i + kReadAhead]);
    const unsigned char* text = list[i];
    entries[i] = Keyed{leadKey(text, &kFoldLower), static_cast<uint32_t>(i), longerThanItsKey(text),
                       foldedBy(text, kFoldLower)};
  }
  return entries;
}

// Case-insensitive order of two entries with the same key: a text that
// ends within it comes first.
bool foldedBefore(unsigned char* const* list, const Keyed& a, const Keyed& b) {
  if (a.longer != b.longer) return b.longer;
  return a.longer && strcmpn(list[a.at], list[b.at]) < 0;
}

bool sameFolded(unsigned char* const* list, const Keyed& a, const Keyed& b) {
  return a.key == b.key && a.longer == b.longer && (!a.longer || strcmpn(list[a.at], list[b.at]) == 0);
}

// Whether every run of case variants in sorted entries has its form in
// small letters: arrangeRun then puts each variant in its one place, so
// the order the sort left them in does not show.
bool smallFormsInEveryRun(unsigned char* const* list, const std::vector<Keyed>& entries) {
  for (size_t first = 0; first < entries.size();) {
    size_t end = first + 1;
    bool small = entries[first].small;
    for (; end < entries.size() && sameFolded(list, entries[first], entries[end]); ++end)
      small = small || entries[end].small;
    if (!small && end - first > 1) return false;
    first = end;
  }
  return true;
}
}  // namespace

void bldsortn(unsigned char* const* list, int32_t n, uint16_t* index, unsigned char* flags,
              uint16_t* values, int32_t* runEnds) {
  // A radix sort, unless a run of case variants has no form in small
  // letters: the Shell sort's order of equal texts then chooses the run's
  // first entry, and only the Shell sort itself makes that order.
  std::vector<Keyed> entries = foldedKeys(list, n);
  sortByKey(std::span(entries), [list](const Keyed& a, const Keyed& b) { return foldedBefore(list, a, b); });
  if (!smallFormsInEveryRun(list, entries)) {
    entries = foldedKeys(list, n);
    shellSortBy(entries.data(), n, [list](const Keyed& a, const Keyed& b) {
      return a.key != b.key ? a.key > b.key : strcmpn(list[a.at], list[b.at]) > 0;
    });
  }
  for (int32_t pos = 0; pos < n; ++pos) index[pos] = static_cast<uint16_t>(entries[pos].at);
  for (int32_t first = 0; first < n;) {
    int32_t end = first + 1;
    while (end < n && sameFolded(list, entries[first], entries[end])) ++end;
    flags[first] = end - first > 1 ? arrangeRun(list, index, first, end) : 0;
    if (runEnds != nullptr) std::fill(runEnds + first, runEnds + end, end);
    first = end;
  }
  for (int32_t pos = 0; pos < n; ++pos) values[index[pos]] = static_cast<uint16_t>(pos);
}

}  // namespace qvx::bookidx
