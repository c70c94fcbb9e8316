// Writing synonym reply entries: whole entries or none, and the case modes.
#include "reply.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "morph/morph.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/dict/morphformat.h"
#include "qvx/lexkern/status.h"
#include "syn/widepage/widepage.h"

namespace qvx::lex::syn {
namespace {

WordCasing casingOf(CaseMode mode) { return {mode != kCaseStored, mode == kCaseAll}; }

}  // namespace

CaseMode caseModeOf(const uint8_t* word, size_t length, const uint8_t* stored, bool sentenceBegin) {
  WordCase wc = classifyWord(word, length);
  // A single capital letter does not show that the whole word was meant in capitals, so it falls
  // through to the first-letter test.
  if (wc.capitalFirst && !wc.smallPresent && length > 1) return kCaseAll;
  // A stored word that already begins with a capital is left as stored, unless the request word
  // begins a sentence.
  if (wc.capitalFirst && (!isCapital(stored[0]) || sentenceBegin)) return kCaseFirst;
  return kCaseStored;
}

uint16_t putEntry(Reply& r, uint8_t type, const uint8_t* data, size_t length) {
  // Five data bytes with one spare need 1 + 2 + 5 + 1 = 9 bytes free, though used grows by only 8.
  // Comparing with the room left, not adding to used, keeps the test from wrapping.
  size_t need = 1 + sizeof(uint16_t) + length + r.spare;
  if (length > UINT16_MAX || need > r.size - r.used) return kRcReplyFull;
  uint8_t* at = r.base + r.used;
  at[0] = type;
  uint16_t n = static_cast<uint16_t>(length);
  std::memcpy(at + 1, &n, sizeof n);  // native order
  if (length) std::memcpy(at + 3, data, length);
  r.used += static_cast<uint32_t>(1 + sizeof n + length);
  ++r.count;
  return kRcOk;
}

uint16_t putWordEntry(Reply& r, uint8_t type, const uint8_t* codes, size_t length, CaseMode mode,
                      const uint8_t* prefix, size_t prefixLength) {
  // An alias of a user dictionary may pass the 64 codes of a dictionary
  // word: converted 64 at a time, never cut.
  if (prefixLength > 2) prefixLength = 2;
  // Room for four output bytes per code, plus four more: 64 codes after a one-byte prefix get 261.
  std::vector<uint8_t> buffer(prefixLength + 4 * length + 4);
  uint8_t* data = buffer.data();
  if (prefixLength) std::memcpy(data, prefix, prefixLength);
  size_t n = prefixLength;
  if (mode == kCaseWide && r.page) {
    uint8_t blank = r.outputMap && r.outputMap[kLetterInvalid] ? r.outputMap[kLetterInvalid] : ' ';
    n += wideReplyText(*r.page, codes, length, blank, data + n);
    return putEntry(r, type, data, n);
  }
  for (size_t from = 0; from < length; from += morphfmt::kMaxWord) {
    WordCasing casing = casingOf(mode);
    // Only the first run may start with a capital of its own. Of 70 codes, the run from 64 on is
    // inside the word and gets capitals only in the all-capitals mode.
    if (from) casing.capitalFirst = casing.allCapitals;
    size_t part = std::min(length - from, morphfmt::kMaxWord);
    n += convertReplyWord(codes + from, part, r.outputMap, casing, r.content, data + n);
  }
  // The text was built in the buffer, so a full reply is left untouched.
  return putEntry(r, type, data, n);
}

// The dropped bytes stay in the area until the next entry overwrites them.
void rewind(Reply& r, uint32_t used, uint32_t count) {
  r.used = used;
  r.count = count;
}

}  // namespace qvx::lex::syn
