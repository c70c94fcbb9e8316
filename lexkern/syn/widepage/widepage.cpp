// The double-byte conversion of the synonym look-up's word and reply.
#include "widepage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "morph/doublebyte/hostword.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"
#include "text/codepage.h"
#include "text/dbcspages.h"
#include "userdict/userdict.h"

namespace qvx::lex::syn {
namespace {

constexpr uint8_t kShiftOut = 14, kShiftIn = 15;
constexpr uint8_t kBlankCode = kLetterInvalid;  // joins the words of a synonym

bool shifted(const CodePageSlot& page) { return (page.flags & kPageShiftCodes) != 0; }

// A host page's word as the PC bytes of its partner page: wholly double-
// byte text from a shift-out on, each pair with a partner. False otherwise.
bool hostToPc(const CodePageSlot& page, const uint8_t* bytes, size_t n, std::vector<uint8_t>& pc) {
  pc.assign(n, 0);
  size_t count = 0;
  if (!page.dbcs || !NlpHostWordPairs(bytes, n, pc.data(), pc.size(), count)) return false;
  pc.resize(count);
  return NlpHostPairsToPc(*page.dbcs, pc.data(), count);
}

// One stored part (codes 1-16) in the page's bytes.
size_t partText(const CodePageSlot& page, const uint8_t* codes, size_t length, uint8_t* out) {
  std::vector<uint8_t> pc(length / 2 + 1, 0);
  size_t n = packWord(codes, length, pc.data());
  if (n) --n;  // the terminator
  if (!shifted(page) || !page.dbcs) {
    std::memcpy(out, pc.data(), n);
    return n;
  }
  // A pair without a host partner takes the page's filler: the reply
  // keeps the word's length and its other characters.
  NlpPcToHost(*page.dbcs, pc.data());
  out[0] = kShiftOut;
  std::memcpy(out + 1, pc.data(), n);
  out[n + 1] = kShiftIn;
  return n + 2;
}

}  // namespace

bool doubleByteLanguage(uint16_t language) {
  return language == 11438 || language == 10564 || language == 4030 || language == 4029;
}

uint16_t wideSearchWord(const CodePageSlot& page, const CodedWord& raw, CodedWord& out) {
  out = CodedWord{};
  std::vector<uint8_t> pc(raw.codes, raw.codes + raw.length);
  if (shifted(page) && !hostToPc(page, raw.codes, raw.length, pc)) return kRcWordNotFound;
  size_t count = 0;
  if (pc.empty() || unpackWord(pc.data(), pc.size(), out.codes, &count) != kRcOk) return kRcWordNotFound;
  out.length = static_cast<uint8_t>(count);
  for (size_t i = 0; i < count; ++i) out.small[i] = kSmallMap[out.codes[i]];
  return kRcOk;
}

uint16_t wideUserWord(const Context& ctx, const LX_ELEMENT& element, CodedWord& out) {
  out = CodedWord{};
  userdict::Term codes;
  if (!element.lx_data_p ||
      !userdict::codeWord(ctx, element.lx_data_p, element.lx_data_len, morphfmt::kMaxWord, codes))
    return kRcWordNotFound;
  std::copy(codes.begin(), codes.end(), out.codes);
  out.length = static_cast<uint8_t>(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) out.small[i] = kSmallMap[codes[i]];
  return kRcOk;
}

size_t wideReplyText(const CodePageSlot& page, const uint8_t* codes, size_t length, uint8_t blank,
                     uint8_t* out) {
  size_t n = 0;
  for (size_t from = 0; from <= length;) {
    const void* hit = from < length ? std::memchr(codes + from, kBlankCode, length - from) : nullptr;
    size_t end = hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - codes) : length;
    if (from) out[n++] = blank;
    n += partText(page, codes + from, end - from, out + n);
    from = end + 1;
  }
  return n;
}

}  // namespace qvx::lex::syn
