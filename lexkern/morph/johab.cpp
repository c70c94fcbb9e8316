// Korean words of pages 933 and 944 in the Johab code: shift codes dropped,
// single bytes and double-byte characters mapped by the generated tables.
#include "johab.h"

#include <algorithm>

namespace qvx::lex {
namespace {

constexpr uint8_t kShiftOut = 14, kShiftIn = 15;
constexpr uint8_t kWideFirst = 0xA1, kWideLast = 0xFE;

constexpr uint8_t kHangulFirstLead = 0x84, kHangulLastLead = 0xD3;

// A double-byte character through a table of runs: its Johab code, or 0.
uint16_t throughRuns(const DbcsRun* runs, size_t count, uint16_t code) {
  const DbcsRun* end = runs + count;
  // The search finds the first run that starts after the code, so the run before it is the only
  // one that can hold it. This needs the table sorted by its from values.
  const DbcsRun* r =
      std::upper_bound(runs, end, code, [](uint16_t c, const DbcsRun& run) { return c < run.from; });
  if (r == runs) return 0;
  --r;
  // A run of 3 from 0x4141 to 0xD931 turns 0x4143 into 0xD933, while 0x4144 lies past its end and
  // gives 0.
  return code - r->from < r->count ? static_cast<uint16_t>(r->to + (code - r->from)) : 0;
}

struct Writer {
  uint8_t* out;
  size_t capacity;
  size_t used = 0;
  bool put(uint8_t b) {
    if (used >= capacity) return false;
    out[used++] = b;
    return true;
  }
};

// The word starts in single-byte state and shift codes only switch the state. The bytes 14, 0x88,
// 0x61, 15 come out as 0x88, 0x61.
bool fromHost(const uint8_t* word, size_t length, Writer& w) {
  bool shifted = false;
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = word[i];
    if (b == kShiftOut || b == kShiftIn) {
      shifted = b == kShiftOut;
      continue;
    }
    if (shifted) {  // a pair: a Hangul syllable is Johab as it stands
      // A pair cut short by the end of the word or by a shift-in fails the whole word.
      if (i + 1 >= length || word[i + 1] == kShiftIn) return false;
      uint16_t code = static_cast<uint16_t>(b << 8 | word[i + 1]);
      // The lead byte alone decides whether the pair is kept or looked up.
      uint16_t j = b >= kHangulFirstLead && b <= kHangulLastLead
                       ? code
                       : throughRuns(kHostWideToJohab, kHostWideToJohabCount, code);
      if (!j || !w.put(static_cast<uint8_t>(j >> 8)) || !w.put(static_cast<uint8_t>(j))) return false;
      ++i;
    } else if (!kHostSingleToJohab[b] || !w.put(kHostSingleToJohab[b])) {
      return false;
    }
  }
  return true;
}

// Bytes 0x01 to 0x7F are copied unchanged. Zero, 0x80 to 0xA0 and 0xFF can neither stand alone nor
// lead a pair, so they fail the word.
bool fromWide(const uint8_t* word, size_t length, Writer& w) {
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = word[i];
    if (b != 0 && b < 0x80) {
      if (!w.put(b)) return false;
      continue;
    }
    if (b < kWideFirst || b > kWideLast || i + 1 >= length) return false;
    uint16_t j = throughRuns(kWideToJohab, kWideToJohabCount, static_cast<uint16_t>(b << 8 | word[i + 1]));
    if (!j || !w.put(static_cast<uint8_t>(j >> 8)) || !w.put(static_cast<uint8_t>(j))) return false;
    ++i;
  }
  return true;
}

}  // namespace

bool NlpKoToJohab(uint32_t page, const uint8_t* word, size_t length, uint8_t* out, size_t capacity,
                  size_t& outLength) {
  // The length is set only on success, so after a failure it stays 0 even if some bytes have
  // already reached the output.
  outLength = 0;
  if (!word || !out) return false;
  Writer w{out, capacity};
  bool ok = page == 933 ? fromHost(word, length, w) : page == 944 ? fromWide(word, length, w) : false;
  if (ok) outLength = w.used;
  return ok;
}

}  // namespace qvx::lex
