// The work text of a run: the tokens' text as the segmenter reads it
// (double-byte codes as two bytes, the rest as one), the marks between the
// tokens, and where each byte came from for cutting the tokens later.
#include "analysis/seam/engineservices.h"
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

// A host page's double-byte characters as their PC partner's codes, one
// character at a time so the work text keeps a unit per character; one
// without a partner takes the filler, as the conversion gives it.
void hostUnitsToPc(Run& run, std::vector<uint16_t>& units, uint32_t n) {
  for (uint32_t u = 0; u < n; ++u) {
    if (units[u] < 0x100) continue;
    unsigned char pair[3] = {static_cast<unsigned char>(units[u] >> 8), static_cast<unsigned char>(units[u]), 0};
    run.engine.hostToPc(run.ctx, pair);
    units[u] = static_cast<uint16_t>(pair[0] << 8 | pair[1]);
  }
}

void appendToken(Run& run, tok::TokenRecord& t, uint32_t index) {
  WorkText& w = run.work;
  uint32_t n = tok::NlpTokenWideText(run.ctx, t, kSelectAll, nullptr, 0);
  if (n == 0) {
    // A token without text of these types ends a segment.
    bool lowSingle = !w.bytes.empty() && !endsDouble(w) && w.bytes.back() < kLowKana;
    if (t.type == 3 || t.type == 4 || t.type == 5 || (t.type == 2 && lowSingle)) mark(w, kMarkHard);
    return;
  }
  std::vector<uint16_t> units(n + 1);
  std::vector<const unsigned char*> from(n + 1);
  tok::NlpTokenWideText(run.ctx, t, kSelectAll, units.data(), n + 1, from.data());
  if (run.host) hostUnitsToPc(run, units, n);
  if (!w.bytes.empty()) {
    bool wasDouble = endsDouble(w), isDouble = units[0] >= 0x100;
    if (isDouble && !wasDouble) mark(w, kMarkSoft);
    if (!isDouble && wasDouble) mark(w, kMarkHard);
  }
  for (uint32_t u = 0; u < n; ++u) appendUnit(w, units[u], from[u], index);
  if (t.trail > 0) mark(w, units[n - 1] >= 0x100 ? kMarkSoft : kMarkHard);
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
