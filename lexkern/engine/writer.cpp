// The engine's word writer and the request kind that only codes a word.
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "engineint.h"
#include "engine/lexdata/langdata.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/lexkern/lettercode.h"
#include "text/codepage.h"

namespace qvx::lex::engine {
namespace {

constexpr uint16_t kMinOutput = 16;
constexpr uint16_t kRcNoOutputArea = 69;
constexpr uint8_t kContentGreek = 15;
constexpr uint8_t kCapitalFinalSigma = 227, kCapitalSigma = 226;
constexpr uint8_t kCodeSharpS = 58, kCodeCapitalS = 147;
constexpr uint8_t kCodeBlank = 191;
constexpr uint16_t kSwLetterTable = 0x40;

// Takes one byte of the output area. The store has no check of its own, so it relies on raise not
// returning when the room or the cursor is missing.
void put(Engine& e, uint8_t byte) {
  if (e.outRemaining == 0 || !e.outCursor) raise(e, kStatusOutputFull);
  *e.outCursor++ = byte;
  --e.outRemaining;
  ++e.bytesWritten;
}

// Without a selected page or its tables the letter code itself is written, so the word comes out
// in codes rather than characters.
uint8_t characterOf(const Engine& e, uint8_t code) {
  const CodePageSlot* page = e.ctx ? e.ctx->currentPage : nullptr;
  return page && page->tables ? page->tables->reverse[code] : code;
}

}  // namespace

void NlpEngineWriteWord(const uint8_t* codes, size_t length, bool continuation, Engine& e) {
  bool capitals = (e.caseFlags & kCaseCapitalFirst) && (e.caseFlags & kCaseCapitalLater) &&
                  !(e.caseFlags & kCaseSmall);
  // A continued part joins the word before it: the blank counts too, so three letters continued by
  // two give a length of 6.
  if (continuation && e.outWordLength) {
    put(e, characterOf(e, kCodeBlank));
    ++*e.outWordLength;
  } else {
    // The length byte is reserved as 0 and counted up letter by letter, because the loop may write
    // more bytes than it reads.
    e.outWordLength = e.outCursor;
    put(e, 0);
  }
  uint8_t* current = e.outWordLength;
  const LanguageData& d = languageData(*e.ctx, e.dict ? dictContent(*e.dict) : 0);
  for (size_t i = 0; i < length; ++i) {
    uint8_t c = codes[i];
    // A 0 in the map means the code has no capital and stays as it is.
    if (capitals || (i == 0 && (e.caseFlags & kCaseCapitalFirst))) c = kCapitalMap[c] ? kCapitalMap[c] : c;
    if ((e.switches & kSwLetterTable) && isCapital(c)) c = kCapitalMap[d.accent[kSmallMap[c]]];
    // Tested after the capital mapping, so a 227 which that mapping yields is caught too; one
    // before the last letter stays.
    if (e.dict && dictContent(*e.dict) == kContentGreek && i + 1 == length && c == kCapitalFinalSigma)
      c = kCapitalSigma;
    // One code becomes two letters here, so five codes with one such letter give a length of 6.
    if (capitals && kSmallMap[c] == kCodeSharpS) {
      put(e, characterOf(e, kCodeCapitalS));
      put(e, characterOf(e, kCodeCapitalS));
      *current = static_cast<uint8_t>(*current + 2);
      continue;
    }
    put(e, characterOf(e, c));
    ++*current;
  }
}

void NlpEngineKind11(Engine& e) {
  if (!e.output || e.outputSize == 0) raise(e, kRcNoOutputArea);
  if (e.outputSize < kMinOutput) raise(e, kStatusOutputFull);
  e.outCursor = e.output;
  e.outRemaining = e.outputSize;
  e.bytesWritten = 0;
  e.outWordLength = nullptr;
  NlpEngineStep(e);
  // A stop outranks a changed word, yet the word is written either way. Element numbers count from
  // 1, hence the range check and the subtraction.
  if (e.control & kCtlStop) {
    e.status = kStatusBadWord;
    if (e.elements && e.element >= 1 && e.element <= e.elementCount) e.elements[e.element - 1].lx_rc = kStatusBadWord;
  } else if (e.wordChanged) {
    e.status = kStatusChanged;
  }
  // This 0 precedes the word's own length byte: three plain letters take five bytes, 0, 3 and the
  // letters.
  put(e, 0);
  NlpEngineWriteWord(e.coded, e.length, false, e);
  e.resultCount = 1;
}

}  // namespace qvx::lex::engine
