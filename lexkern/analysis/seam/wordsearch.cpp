// The real engine's sentence-begin base-form search and phonetic forms.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "context/context.h"
#include "dict/dict.h"
#include "dict/user/wordlist.h"
#include "engine/wordform/wordform.h"
#include "qvx/dict/formrecord.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"
#include "wordsearch.h"

namespace qvx::lex::seam {
namespace {

constexpr uint16_t kNotFound = 87;
constexpr uint16_t kFull = 76;
constexpr uint16_t kNoForms = 65;
constexpr uint16_t kNoMatch = 37;
constexpr size_t kReplySize = 4096;
constexpr size_t kReadingHead = 13;  // a reading's head, its base-form count last
constexpr size_t kDescriptorSize = 4;
constexpr size_t kPosAt = 7;
constexpr size_t kFormSize = 256;

// A base form of a reply and its reading's part-of-speech code.
struct Form {
  uint8_t pos;
  std::string text;
};

// The base forms of a function-17 reply (a length-prefixed word, a count of
// readings, each a head, its base forms and counted descriptors).
void collect(const unsigned char* at, size_t left, std::vector<Form>& out) {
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
    uint8_t pos = at[kPosAt];
    uint8_t forms = at[kReadingHead - 1];
    take(kReadingHead);
    for (uint8_t f = 0; f < forms; ++f) {
      if (left < 1 || left < 1 + size_t{at[0]}) return;
      out.push_back({pos, std::string(reinterpret_cast<const char*>(at + 1), at[0])});
      take(1 + size_t{at[0]});
    }
    if (left < 1 || !take(1 + kDescriptorSize * size_t{at[0]})) return;
  }
}

void add(SentenceForms& out, const std::string& form) {
  if (form.size() >= kSentenceFormSize || out.count >= kMaxSentenceForms) return;
  for (uint8_t i = 0; i < out.count; ++i)
    if (form == reinterpret_cast<const char*>(out.forms[i])) return;
  std::memcpy(out.forms[out.count++], form.c_str(), form.size() + 1);
}

// Function 17 on the request's word, its reply in a buffer of its own and
// its base forms added to `out`.
uint16_t analyseInto(Context& ctx, LX_CB& cb, std::vector<Form>& out) {
  std::vector<unsigned char> reply;
  for (size_t size = kReplySize; size <= 16 * kReplySize; size *= 2) {
    reply.assign(size, 0);
    cb.lx_reply_p = reply.data();
    cb.lx_reply_size = static_cast<uint32_t>(size);
    cb.lx_reply_used = 0;
    uint16_t rc = ctx.ops->morph.analyse(cb, ctx);
    if (rc == kFull) continue;
    if (rc == kRcOk) collect(reply.data(), std::min<size_t>(cb.lx_reply_used, size), out);
    return rc;
  }
  return kFull;
}

// The byte of the current page whose letter code is the small letter of
// `byte`'s capital; the byte itself when it is no capital.
unsigned char smallFirst(const uint16_t* codes, unsigned char byte) {
  uint16_t code = codes[byte];
  if (code > 255 || !isCapital(static_cast<uint8_t>(code))) return byte;
  const uint16_t* small = std::find(codes + 1, codes + 256, kSmallMap[code]);
  return small == codes + 256 ? byte : static_cast<unsigned char>(small - codes);
}

}  // namespace

// The engine answers a capitalised word also from a dictionary entry in
// small letters, in the word's own case; so the word is asked twice: with
// its first letter small (entries in small letters, in their spelling) and
// as it stands, where a form that only repeats a small-letter one (same
// class, same letters but the first) is the same entry and is dropped.
uint16_t sentenceBaseForms(Context& ctx, LX_CB& request, SentenceForms& out) {
  std::vector<Form> smallForms, givenForms;
  LX_CB cb = request;
  cb.lx_sent_begin_f = 0;
  uint16_t asItStands = analyseInto(ctx, cb, givenForms);
  uint16_t inSmall = kNotFound;
  const uint16_t* codes = currentPageChars(ctx);
  if (codes && request.lx_elements_ct == 1 && request.lx_elements_p &&
      request.lx_elements_p[0].lx_data_len > 0 && request.lx_elements_p[0].lx_data_p) {
    const LX_ELEMENT& given = request.lx_elements_p[0];
    std::vector<unsigned char> small(given.lx_data_p, given.lx_data_p + given.lx_data_len);
    small[0] = smallFirst(codes, small[0]);
    if (small[0] != given.lx_data_p[0]) {
      LX_ELEMENT element = given;
      element.lx_data_p = small.data();
      cb = request;
      cb.lx_sent_begin_f = 0;
      cb.lx_elements_p = &element;
      inSmall = analyseInto(ctx, cb, smallForms);
    }
  }
  for (const Form& f : smallForms) add(out, f.text);
  for (const Form& f : givenForms) {
    bool repeats = std::any_of(smallForms.begin(), smallForms.end(), [&](const Form& s) {
      return s.pos == f.pos && !f.text.empty() && s.text.size() == f.text.size() &&
             s.text.compare(1, std::string::npos, f.text, 1) == 0 &&
             static_cast<unsigned char>(s.text[0]) == smallFirst(codes, static_cast<unsigned char>(f.text[0]));
    });
    if (!repeats) add(out, f.text);
  }
  if (asItStands == kRcOk || inSmall == kRcOk) return kRcOk;
  return asItStands == kNotFound || asItStands == kNoForms || asItStands == kNoMatch ? inSmall : asItStands;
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
