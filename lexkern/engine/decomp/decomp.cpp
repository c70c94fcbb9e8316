// Decomposition (engine kind 16, function 8): the word's decompositions
// written as records after a 16-bit count.
#include "decomp.h"

#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "engine/engineint.h"
#include "search.h"
#include "text/codepage.h"

namespace qvx::lex::engine {
namespace {

constexpr uint16_t kLeastArea = 2;
constexpr size_t kRecordHead = 3;  // language id and part count
constexpr size_t kPartHead = 4;

uint8_t characterOf(const Engine& e, uint8_t code) {
  const CodePageSlot* page = e.ctx ? e.ctx->currentPage : nullptr;
  return page && page->tables ? page->tables->reverse[code] : code;
}

// 16-bit values of the output area are in the caller's byte order.
void put16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, sizeof v); }

// The record writer: one decomposition, or 518 when the area is full (the
// parts that fitted stay, the count does not grow).
uint16_t writeRecord(Engine& e, const Decomposition& d, void*) {
  if (e.outRemaining < kRecordHead) return kStatusOutputFull;
  put16(e.outCursor, languageOfIndex(d.kind));
  e.outCursor[2] = d.count;
  e.outCursor += kRecordHead;
  e.outRemaining = static_cast<uint16_t>(e.outRemaining - kRecordHead);
  for (int p = 0; p < d.count; ++p) {
    const DecompPart& part = d.parts[p];
    if (e.outRemaining < part.length + kPartHead) return kStatusOutputFull;
    // The part head: where the part starts, its type and its dictionary's
    // slot, then its length.
    e.outCursor[0] = part.start;
    e.outCursor[1] = part.type;
    e.outCursor[2] = part.slot;
    e.outCursor[3] = part.length;
    e.outCursor += kPartHead;
    for (size_t i = 0; i < part.length; ++i) *e.outCursor++ = characterOf(e, d.word[part.start + i]);
    e.outRemaining = static_cast<uint16_t>(e.outRemaining - kPartHead - part.length);
  }
  return 0;
}

}  // namespace

void NlpEngineDecomp(Engine& e, bool stopDecomposing) {
  if (!e.output || e.outputSize < kLeastArea) raise(e, kStatusOutputFull);
  uint8_t* countAt = e.output;
  e.outCursor = e.output + kLeastArea;
  e.outRemaining = static_cast<uint16_t>(e.outputSize - kLeastArea);
  // The word is prepared before its marks are read: they are this word's,
  // not the last request's.
  NlpEngineStep(e);
  DecompSearch s;
  s.writeRecords = true;
  s.further = !stopDecomposing;
  s.extraPasses = true;
  s.write = writeRecord;
  bool mixedCase = (e.caseFlags & kCaseSmall) && (e.caseFlags & kCaseCapitalLater);
  if (e.caseFlags != 0 && !mixedCase) NlpDecompSearch(e, s);
  put16(countAt, static_cast<uint16_t>(s.written));
  e.resultCount = static_cast<uint16_t>(s.written);
  e.bytesWritten = static_cast<uint16_t>(e.outputSize - e.outRemaining);
  if (s.status == kStatusOutputFull) raise(e, kStatusOutputFull);
  e.status = s.written > 0 ? uint16_t{kStatusOk} : kStatusNoDecomp;
}

}  // namespace qvx::lex::engine
