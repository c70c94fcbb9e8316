// The real engine's sentence-begin base-form search and phonetic forms.
#include <algorithm>
#include <cstring>
#include <vector>

#include "context/context.h"
#include "dict/dict.h"
#include "dict/wordlist.h"
#include "engine/wordform/wordform.h"
#include "entry/services.h"
#include "qvx/lexkern/formrecord.h"
#include "qvx/lexkern/status.h"
#include "wordsearch.h"

namespace qvx::lex::seam {
namespace {

constexpr uint16_t kNotFound = 87;
constexpr uint16_t kFull = 76;
constexpr size_t kReplySize = 4096;
constexpr size_t kReadingHead = 13;  // a reading's head, its base-form count last
constexpr size_t kDescriptorSize = 4;
constexpr size_t kFormSize = 256;

bool known(const SentenceForms& out, const unsigned char* form, uint8_t length) {
  for (uint8_t i = 0; i < out.count; ++i)
    if (std::strlen(reinterpret_cast<const char*>(out.forms[i])) == length &&
        std::memcmp(out.forms[i], form, length) == 0)
      return true;
  return false;
}

// Adds the base forms of a function-17 reply (a length-prefixed word, a
// count of readings, each a head, its base forms and counted descriptors).
void collect(const unsigned char* at, size_t left, SentenceForms& out) {
  auto take = [&](size_t n) {
    if (n > left) return false;
    at += n;
    left -= n;
    return true;
  };
  if (left < 1 || !take(1 + size_t{at[0]}) || left < 1) return;
  uint8_t readings = at[0];
  take(1);
  for (uint8_t i = 0; i < readings; ++i) {
    if (left < kReadingHead) return;
    uint8_t forms = at[kReadingHead - 1];
    take(kReadingHead);
    for (uint8_t f = 0; f < forms; ++f) {
      if (left < 1 || left < 1 + size_t{at[0]}) return;
      uint8_t length = at[0];
      if (length < kSentenceFormSize && out.count < kMaxSentenceForms && !known(out, at + 1, length)) {
        std::memcpy(out.forms[out.count], at + 1, length);
        out.forms[out.count++][length] = 0;
      }
      take(1 + size_t{length});
    }
    if (left < 1 || !take(1 + kDescriptorSize * size_t{at[0]})) return;
  }
}

}  // namespace

// Function 17 with the sentence-begin flag, its reply in a buffer of its own.
uint16_t sentenceBaseForms(Context& ctx, LX_CB& request, SentenceForms& out) {
  std::vector<unsigned char> reply(kReplySize);
  LX_CB cb = request;
  cb.lx_sent_begin_f = 1;
  for (size_t size = kReplySize; size <= 16 * kReplySize; size *= 2) {
    reply.assign(size, 0);
    cb.lx_reply_p = reply.data();
    cb.lx_reply_size = static_cast<uint32_t>(size);
    cb.lx_reply_used = 0;
    uint16_t rc = morphServices().analyse(cb, ctx);
    if (rc == kFull) continue;
    if (rc != kRcOk) return rc;
    collect(reply.data(), std::min<size_t>(cb.lx_reply_used, size), out);
    return kRcOk;
  }
  return kFull;
}

// The dictionary's word-form rules over the word's letter codes; the form
// is written back in the current page's bytes (a code without a byte ends it).
uint16_t phoneticForm(Context& ctx, uint8_t token, const unsigned char* text, uint16_t length,
                      unsigned char* out, size_t size, uint16_t& formLength) {
  formLength = 0;
  if (size > 0) out[0] = 0;
  if (token == 0 || token > kDictSlots || size == 0) return kNotFound;
  const auto* record = static_cast<const DictRecord*>(ctx.dicts[token - 1].dictionary);
  if (!ctx.dicts[token - 1].active || !record || !(record->flags & formfmt::kContentFormFlag))
    return kNotFound;
  const LoadedDict* loaded = loadedDict(*record);
  size_t formSize = 0;
  const uint8_t* form = loaded ? engine::formRecordOf(loaded->image, loaded->imageSize, formSize) : nullptr;
  const uint16_t* codes = currentPageChars(ctx);
  if (!form || !codes) return kNotFound;
  uint8_t input[kFormSize] = {};
  size_t n = std::min<size_t>(length, kFormSize - 1);
  for (size_t i = 0; i < n; ++i) input[i] = static_cast<uint8_t>(codes[text[i]]);
  uint8_t built[kFormSize] = {};
  engine::NlpBuildWordForm(form, formSize, input, built, sizeof built);
  size_t w = 0;
  for (size_t i = 0; built[i] && w + 1 < size; ++i) {
    const uint16_t* byte = std::find(codes + 1, codes + 256, built[i]);
    if (byte == codes + 256) break;
    out[w++] = static_cast<unsigned char>(byte - codes);
  }
  out[w] = 0;
  formLength = static_cast<uint16_t>(w);
  return w ? kRcOk : kNotFound;
}

}  // namespace qvx::lex::seam
