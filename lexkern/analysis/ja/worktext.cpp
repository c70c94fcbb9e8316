// The work text of a run: the tokens' text as the segmenter reads it
// (double-byte codes as two bytes, the rest as one), the marks between the
// tokens, and where each byte came from for cutting the tokens later.
#include "context/engineservices.h"
#include "analysis/tokens/kanatables.h"
#include "analysis/tokens/parts.h"
#include "analysis/tokens/tokens.h"
#include "analysis/tokens/widetext.h"
#include "qvx/lexkern/status.h"
#include "segmenter.h"

namespace qvx::lex::ja {
namespace {

constexpr uint16_t kSelectAll = 255;
constexpr uint8_t kLowKana = 0xA6;
constexpr uint16_t kLeadByte = 0x81;
constexpr uint16_t kLoneByte = 0x7F;

bool endsDouble(const WorkText& w) {
  for (size_t i = w.origin.size(); i-- > 0;)
    if (w.origin[i]) return w.bytes[i] >= 0x81 && i + 1 < w.bytes.size();
  return false;
}

void mark(WorkText& w, uint8_t m) { w.marks.back() |= m; }

void appendUnit(WorkText& w, uint16_t unit, const unsigned char* from, uint32_t token) {
  // A lone byte that would read as a lead byte (a cut character, a byte no
  // page gives) stands as one single-byte character, so no character of
  // the work text spans two tokens.
  if (unit >= kLeadByte && unit < 0x100) unit = kLoneByte;
  if (unit >= 0x100) {
    w.bytes.push_back(static_cast<uint8_t>(unit >> 8));
    w.origin.push_back(from);
    w.tokenOf.push_back(token);
    w.marks.push_back(0);
    unit &= 0xFF;
    from = nullptr;  // the trail byte
  }
  w.bytes.push_back(static_cast<uint8_t>(unit));
  w.origin.push_back(from);
  w.tokenOf.push_back(token);
  w.marks.push_back(0);
}

constexpr uint8_t kShiftOut = 14, kShiftIn = 15;
constexpr uint16_t kBlank = 0x20;

// A token's text as units (16-bit codes) with the text byte each begins at.
struct Units {
  std::vector<uint16_t> code;
  std::vector<const unsigned char*> from;
  void put(uint16_t c, const unsigned char* at) {
    code.push_back(c);
    from.push_back(at);
  }
};

// A PC single byte as a unit: a half-width kana as its full-width code,
// with the voicing mark after it folded in (true when the mark was taken).
bool putPcByte(Units& u, uint8_t b, int next, const unsigned char* at) {
  if (!isHalfWidthKana(b)) {
    u.put(b, at);
    return false;
  }
  if (uint16_t both = next >= 0 ? kanaCombined(b, static_cast<uint8_t>(next)) : 0) {
    u.put(both, at);
    return true;
  }
  u.put(kKanaCode[b - kKanaFirst], at);
  return false;
}

// One part of a host page's token read as its PC partner's text: shift
// codes switch between single bytes and pairs (also where they stand in
// the text itself, as when an element begins with a shift-out) and are no
// characters; single bytes and pairs are converted to the partner page.
void hostPart(Run& run, const tok::TokenRecord& c, Units& u) {
  bool pairs = (c.flags & tok::kFlagTwoByte) != 0;
  const unsigned char* t = c.text;
  std::vector<int> pc(c.length, -1);  // single bytes converted, for the kana fold
  for (uint32_t i = 0; i < c.length; ++i)
    if (t[i] != kShiftOut && t[i] != kShiftIn) pc[i] = run.engine.hostByteToPc(run.ctx, t[i]);
  for (uint32_t i = 0; i < c.length; ++i) {
    if (t[i] == kShiftOut || t[i] == kShiftIn) {
      pairs = t[i] == kShiftOut;
      continue;
    }
    if (pairs && i + 1 < c.length && t[i + 1] != kShiftIn && t[i + 1] != kShiftOut) {
      unsigned char pair[3] = {t[i], t[i + 1], 0};
      run.engine.hostToPc(run.ctx, pair);
      u.put(static_cast<uint16_t>(pair[0] << 8 | pair[1]), t + i);
      ++i;
      continue;
    }
    if (putPcByte(u, static_cast<uint8_t>(pc[i]), i + 1 < c.length ? pc[i + 1] : -1, t + i)) ++i;
  }
}

// The units of a token: on a PC page as the token gives them; on a host
// page its text read as the PC partner's, the blanks between its parts
// as blanks.
void tokenUnits(Run& run, tok::TokenRecord& t, Units& u) {
  if (!run.host) {
    uint32_t n = tok::NlpTokenWideText(run.ctx, t, kSelectAll, nullptr, 0);
    if (n == 0) return;
    u.code.resize(n + 1);
    u.from.resize(n + 1);
    tok::NlpTokenWideText(run.ctx, t, kSelectAll, u.code.data(), n + 1, u.from.data());
    u.code.resize(n);
    u.from.resize(n);
    return;
  }
  uint32_t pendingBlanks = 0;
  tok::forEachPart(run.ctx, t, [&](const tok::TokenRecord& c) {
    if (!tok::selected(c.type, kSelectAll) || !c.text || c.length == 0) return;
    for (; pendingBlanks > 0; --pendingBlanks) u.put(kBlank, c.text - pendingBlanks);
    hostPart(run, c, u);
    pendingBlanks = c.trail;
  });
}

// A half-width voicing mark that the breaker made a token of its own takes
// its place in the kana before it (ﾋ + ﾞ is ビ), as it would inside one
// token: the kana's unit gets the combined code and the mark's token no
// unit, so the word that ends in the kana takes it in.
bool foldVoicingMark(Run& run, const Units& u, uint32_t index) {
  WorkText& w = run.work;
  size_t n = w.bytes.size();
  if (u.code.size() != 1 || index == 0 || n < 2 || w.tokenTrail[index - 1] != 0 || w.marks.back() != 0) return false;
  if (!w.origin[n - 2] || w.origin[n - 1] || w.tokenOf[n - 2] != index - 1) return false;
  const unsigned char* kana = w.origin[n - 2];
  const unsigned char* mark = u.from[0];
  uint8_t kanaByte = run.host ? run.engine.hostByteToPc(run.ctx, *kana) : *kana;
  uint8_t markByte = run.host ? run.engine.hostByteToPc(run.ctx, *mark) : *mark;
  uint16_t both = kanaCombined(kanaByte, markByte);
  if (!both || static_cast<uint16_t>(w.bytes[n - 2] << 8 | w.bytes[n - 1]) != kKanaCode[kanaByte - kKanaFirst])
    return false;
  w.bytes[n - 2] = static_cast<uint8_t>(both >> 8);
  w.bytes[n - 1] = static_cast<uint8_t>(both);
  w.folded[index] = true;
  return true;
}

void appendToken(Run& run, tok::TokenRecord& t, uint32_t index) {
  WorkText& w = run.work;
  Units u;
  tokenUnits(run, t, u);
  uint32_t n = static_cast<uint32_t>(u.code.size());
  if (n == 0) {
    // A token without text of these types ends a segment.
    bool lowSingle = !w.bytes.empty() && !endsDouble(w) && w.bytes.back() < kLowKana;
    if (t.type == 3 || t.type == 4 || t.type == 5 || (t.type == 2 && lowSingle)) mark(w, kMarkHard);
    return;
  }
  if (foldVoicingMark(run, u, index)) return;
  if (!w.bytes.empty()) {
    bool wasDouble = endsDouble(w), isDouble = u.code[0] >= 0x100;
    if (isDouble && !wasDouble) mark(w, kMarkSoft);
    if (!isDouble && wasDouble) mark(w, kMarkHard);
  }
  for (uint32_t k = 0; k < n; ++k) appendUnit(w, u.code[k], u.from[k], index);
  if (t.trail > 0) mark(w, u.code[n - 1] >= 0x100 ? kMarkSoft : kMarkHard);
}

// Full-width small Latin letters are looked up as capitals; whole
// characters only, never a trail byte.
void capitalise(WorkText& w) {
  for (size_t at = 0; at < w.bytes.size();) {
    size_t len = 1;
    uint16_t c = charAt(w, at, len);
    if (c >= 0x8281 && c <= 0x829A) w.bytes[at + 1] = static_cast<uint8_t>(w.bytes[at + 1] - 33);
    at += len;
  }
}

}  // namespace

uint16_t buildWorkText(Run& run, tok::TokenRecord* first, tok::TokenRecord* last) {
  WorkText& w = run.work;
  w = WorkText{};
  w.marks.push_back(0);
  tok::TokenRecord* t = first;
  for (size_t guard = 0; t && guard < tok::kMaxWalk; ++guard) {
    w.tokens.push_back(t);
    w.tokenEnd.push_back(t->text ? t->text + t->length : nullptr);
    w.tokenTrail.push_back(t->trail);
    w.folded.push_back(false);
    appendToken(run, *t, static_cast<uint32_t>(w.tokens.size() - 1));
    if (t == last) break;
    tok::TokenRecord* next = nullptr;
    if (tok::NlpNextTokenOf(run.ctx, t, next) != kRcOk) break;
    t = next;
  }
  capitalise(w);
  return kRcOk;
}

}  // namespace qvx::lex::ja
