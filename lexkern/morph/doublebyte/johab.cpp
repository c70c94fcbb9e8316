// Korean words of pages 933 and 944 in the analyser's Johab code and back:
// shift codes dropped, single bytes made their row-0x42 twins (and back),
// 944's double-byte characters through the engine's 944 <-> 933 runs.
#include "johab.h"

#include "qvx/lexkern/status.h"
#include "text/dbcspages.h"

namespace qvx::lex {
namespace {

namespace johab { constexpr uint8_t kShiftOut = 14, kShiftIn = 15; }
constexpr uint8_t kLatinRow = 0x42;
constexpr uint8_t kFirstSingle = 0x41;  // 933's single bytes below are blanks and controls

struct Writer {
  uint8_t* out;
  size_t capacity;
  size_t used = 0;
  bool put(uint8_t a, uint8_t b) {
    if (used + 2 > capacity) return false;
    out[used++] = a;
    out[used++] = b;
    return true;
  }
  bool putByte(uint8_t a) {
    if (used + 1 > capacity) return false;
    out[used++] = a;
    return true;
  }
};

// The 944 single byte whose 933 twin a row-0x42 pair stands for (0: none).
uint8_t asciiOfLatinPair(uint8_t hostByte) {
  for (uint8_t a = 1; a < 128; ++a)
    if (kAsciiToHost[a] == hostByte) return a;
  return 0;
}

bool isSingle(uint8_t hostByte) { return hostByte >= kFirstSingle && hostByte != 0xFF; }

// A 933 single byte as its double-byte twin.
bool putSingle(uint8_t hostByte, Writer& w) { return isSingle(hostByte) && w.put(kLatinRow, hostByte); }

// One pair through a page's conversion (NlpHostToPc or NlpPcToHost).
bool putConverted(uint16_t (*convert)(const DbcsPage&, unsigned char*), const DbcsPage& page, uint8_t a,
                  uint8_t b, Writer& w) {
  unsigned char pair[3] = {a, b, 0};
  return convert(page, pair) == kRcOk && w.put(pair[0], pair[1]);
}

bool fromHost(const uint8_t* word, size_t length, Writer& w) {
  bool shifted = false;
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = word[i];
    if (b == johab::kShiftOut || b == johab::kShiftIn) {
      shifted = b == johab::kShiftOut;
    } else if (!shifted) {
      if (!putSingle(b, w)) return false;
    } else {
      if (i + 1 >= length || word[i + 1] == johab::kShiftIn || word[i + 1] == johab::kShiftOut || !w.put(b, word[i + 1]))
        return false;
      ++i;
    }
  }
  return true;
}

// 933's text of the pairs: a row-0x42 pair stands for the single byte it
// came from, and each run of other pairs goes between shift codes.
bool toHost(const uint8_t* johab, size_t length, Writer& w) {
  bool shifted = false;
  for (size_t i = 0; i < length; i += 2) {
    bool single = johab[i] == kLatinRow && isSingle(johab[i + 1]);
    if (single == shifted) {  // the pair is on the other side of a shift
      if (!w.putByte(single ? johab::kShiftIn : johab::kShiftOut)) return false;
      shifted = !single;
    }
    if (!(single ? w.putByte(johab[i + 1]) : w.put(johab[i], johab[i + 1]))) return false;
  }
  return !shifted || w.putByte(johab::kShiftIn);
}

bool fromWide(const DbcsPage& page, const uint8_t* word, size_t length, Writer& w) {
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = word[i];
    if (b < 0x80) {
      if (!kAsciiToHost[b] || !putSingle(kAsciiToHost[b], w)) return false;
      continue;
    }
    if (i + 1 >= length || !word[i + 1] || !putConverted(NlpPcToHost, page, b, word[i + 1], w)) return false;
    ++i;
  }
  return true;
}

}  // namespace

bool NlpKoToJohab(uint32_t page, const uint8_t* word, size_t length, uint8_t* out, size_t capacity,
                  size_t& outLength) {
  outLength = 0;
  if (!word || !out) return false;
  Writer w{out, capacity};
  const DbcsPage* wide = page == 944 ? findDbcsPage(944) : nullptr;
  bool ok = page == 933 ? fromHost(word, length, w) : wide ? fromWide(*wide, word, length, w) : false;
  if (ok) outLength = w.used;
  return ok;
}

bool NlpKoFromJohab(uint32_t page, const uint8_t* johab, size_t length, uint8_t* out, size_t capacity,
                    size_t& outLength) {
  outLength = 0;
  const DbcsPage* wide = page == 944 ? findDbcsPage(944) : nullptr;
  if (!johab || !out || length % 2 || (page != 933 && !wide)) return false;
  Writer w{out, capacity};
  if (!wide) {
    if (!toHost(johab, length, w)) return false;
    outLength = w.used;
    return true;
  }
  for (size_t i = 0; i < length; i += 2) {
    // A Latin letter or digit came from a single byte on 944 and goes back
    // as one, not as its full-width twin.
    uint8_t ascii = johab[i] == kLatinRow ? asciiOfLatinPair(johab[i + 1]) : 0;
    bool ok = ascii ? w.putByte(ascii) : putConverted(NlpHostToPc, *wide, johab[i], johab[i + 1], w);
    if (!ok) return false;
  }
  outLength = w.used;
  return true;
}

}  // namespace qvx::lex
