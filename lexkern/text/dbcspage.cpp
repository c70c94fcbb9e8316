// The routines of the built-in double-byte code pages: class and
// punctuation code of a character, host <-> PC conversion, capitals.
#include "dbcspages.h"

#include <algorithm>

#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

// Looks up double-byte characters in a page's sorted tables and rewrites text in place. Class,
// punctuation and capital lookups share one binary search, and both conversion directions share
// one loop over runs of consecutive codes. The conversions take zero-ended pairs without shift
// codes, while the capitals routine takes a length and follows shift codes itself on host pages.
constexpr unsigned char kShiftOut = 14;
constexpr unsigned char kShiftIn = 15;

// Needs the classes sorted by ascending code. A code above 0xFFFF or a page without classes gives
// null, which the lookups turn into kDbcsNone.
const DbcsClassEntry* entryOf(const DbcsPage& page, uint32_t ch) {
  if (ch > 0xFFFF || !page.classes) return nullptr;
  const DbcsClassEntry* end = page.classes + page.classCount;
  const DbcsClassEntry* at = std::lower_bound(
      page.classes, end, ch, [](const DbcsClassEntry& e, uint32_t c) { return e.code < c; });
  return at != end && at->code == ch ? at : nullptr;
}

// The partner of a code through runs sorted by their first code; false when unmapped.
bool mapThrough(const DbcsRun* runs, size_t count, uint16_t code, uint16_t& out) {
  const DbcsRun* end = runs + count;
  // Finds the first run starting beyond the code, so the candidate is the one before it. With runs
  // from 100 and 200, code 150 tries the run from 100 and maps only if that run has more than 50
  // codes.
  const DbcsRun* after = std::upper_bound(runs, end, code,
                                          [](uint16_t c, const DbcsRun& r) { return c < r.from; });
  if (after == runs) return false;
  const DbcsRun& run = after[-1];
  if (code - run.from >= run.count) return false;
  out = static_cast<uint16_t>(run.to + (code - run.from));
  return true;
}

uint16_t convertPairs(const DbcsRun* runs, size_t count, uint16_t filler, unsigned char* text) {
  if (!runs || !text) return kRcUnmapped;
  uint16_t rc = kRcOk;
  for (unsigned char* p = text; *p; p += 2) {
    // Stops at once; the pairs before this one stay converted.
    if (*p == kShiftOut || *p == kShiftIn || !p[1]) return kRcUnmapped;
    uint16_t code = static_cast<uint16_t>(p[0] << 8 | p[1]);
    // An unmapped pair becomes the filler and the loop goes on, so the answer tells that at least
    // one pair was replaced.
    uint16_t to = filler;
    if (!mapThrough(runs, count, code, to)) rc = kRcUnmapped;
    p[0] = static_cast<unsigned char>(to >> 8);
    p[1] = static_cast<unsigned char>(to);
  }
  return rc;
}

bool isHost(const DbcsPage& page) { return (page.flags & 2) != 0; }

}  // namespace

const DbcsPage* findDbcsPage(uint16_t number) {
  for (const DbcsPage& page : kDbcsPages)
    if (page.number == number) return &page;
  return nullptr;
}

uint16_t NlpDbcsClass(const DbcsPage& page, uint32_t ch) {
  const DbcsClassEntry* e = entryOf(page, ch);
  return e ? e->cls : kDbcsNone;
}

uint16_t NlpDbcsPunct(const DbcsPage& page, uint32_t ch) {
  const DbcsClassEntry* e = entryOf(page, ch);
  return e ? e->punct : kDbcsNone;
}

uint16_t NlpHostToPc(const DbcsPage& page, unsigned char* text) {
  return convertPairs(page.toPc, page.toPcCount, page.pcFiller, text);
}

uint16_t NlpPcToHost(const DbcsPage& page, unsigned char* text) {
  return convertPairs(page.toHost, page.toHostCount, kHostFiller, text);
}

void NlpWideCapitals(const DbcsPage& page, unsigned char* text, size_t length) {
  bool shifted = false;
  for (size_t i = 0; i < length;) {
    unsigned char b = text[i];
    if (isHost(page) && (b == kShiftOut || b == kShiftIn)) {
      shifted = b == kShiftOut;
      ++i;
      continue;
    }
    bool wide = isHost(page) ? shifted : page.chars[b] == kDbcsLeadValue;
    if (!wide || i + 1 >= length) {
      ++i;
      continue;
    }
    const DbcsClassEntry* e = entryOf(page, static_cast<uint32_t>(b) << 8 | text[i + 1]);
    if (e && e->cls == kDbcsClassSmall && e->capital) {
      text[i] = static_cast<unsigned char>(e->capital >> 8);
      text[i + 1] = static_cast<unsigned char>(e->capital);
    }
    // Steps over both bytes even when nothing changed, so a trail byte is not taken for a lead
    // byte.
    i += 2;
  }
}

}  // namespace qvx::lex
