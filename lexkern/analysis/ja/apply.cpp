// Applying the chosen segments to the tokens: each word of a segment's
// first path becomes one token (split where a word ends inside a token,
// joined where it spans several) and carries its categories as properties.
// Positions are kept per original token, so a cut needs no token texts to
// lie next to each other.
#include "analysis/tokens/tokens.h"
#include "qvx/lexkern/status.h"
#include "segmenter.h"

namespace qvx::lex::ja {
namespace {

constexpr uint16_t kPropCategory = 0x3044;
constexpr uint16_t kPropBoundary = 0x3022;
constexpr uint16_t kFlagBoundary = 8;
constexpr uint16_t kSelectAll = 255;

uint16_t markWord(Context& ctx, tok::TokenRecord* t, const Word& word) {
  int categories = 0;
  bool boundary = false;
  for (uint16_t c = 1; c <= 128; ++c) {
    if (!jaMaskHas(word.mask, c)) continue;
    ++categories;
    boundary = c == kCodeBoundary;
    uint16_t rc = tok::NlpAddProperty(ctx, t, kPropCategory, c, 0);
    if (rc != kRcOk) return rc;
  }
  if (t->type == tok::kTypeShift || (categories == 1 && boundary)) {
    uint16_t rc = tok::NlpAddProperty(ctx, t, kPropBoundary, 0, 0);
    if (rc != kRcOk) return rc;
    t->flags |= kFlagBoundary;
  }
  return kRcOk;
}

// The token being cut: it holds the original tokens up to `orig`, of
// which its text begins `base` bytes before `origStart`.
struct Cursor {
  tok::TokenRecord* token;
  uint32_t orig;
  uint32_t base;
  const uint8_t* origStart;
};

class Applier {
 public:
  Applier(Run& run, tok::TokenRecord*& first, tok::TokenRecord*& last)
      : run_(run), w_(run.work), first_(first), last_(last) {}

  uint16_t word(const Word& word) {
    uint32_t end = word.start + word.length;
    if (word.length == 0 || end > w_.bytes.size()) return kRcOk;
    uint32_t lastOrig = w_.tokenOf[end - 1];
    // A voicing mark folded into the word's last kana comes with it.
    while (lastOrig + 1 < w_.tokens.size() && w_.folded[lastOrig + 1]) ++lastOrig;
    if (!started_) start(w_.tokenOf[word.start]);
    while (at_.orig < lastOrig) {
      uint16_t rc = joinNext();
      if (rc != kRcOk) return rc;
    }
    tok::TokenRecord* wordToken = at_.token;
    if (end < w_.bytes.size() && w_.tokenOf[end] == lastOrig && w_.origin[end]) {
      tok::TokenRecord* rest = nullptr;
      uint32_t count = at_.base + static_cast<uint32_t>(w_.origin[end] - at_.origStart);
      uint16_t rc = tok::NlpSplitToken(run_.ctx, at_.token, count, kSelectAll, rest);
      if (rc != kRcOk) return rc;
      if (at_.token == last_) last_ = rest;
      at_ = {rest, lastOrig, 0, w_.origin[end]};
    } else if (end < w_.bytes.size()) {
      start(w_.tokenOf[end]);
    }
    uint16_t rc = markWord(run_.ctx, wordToken, word);
    if (rc == kRcOk) done_ = wordToken;
    return rc;
  }

  // A pool too small for the whole run: the unit ends after the last word
  // cut whole, and the tokens after it (the rest of the run) go back to the
  // tokenizer, which delivers them in the next unit. false when no word
  // was cut.
  bool endAfterLastWord() {
    if (!done_) return false;
    last_ = done_;
    return true;
  }

 private:
  void start(uint32_t orig) {
    started_ = true;
    tok::TokenRecord* t = w_.tokens[orig];
    at_ = {t, orig, 0, t->text};
  }
  uint16_t joinNext() {
    tok::TokenRecord* next = w_.tokens[at_.orig + 1];
    tok::TokenRecord* joined = nullptr;
    uint16_t rc = tok::NlpJoinTokens(run_.ctx, at_.token, next, joined);
    if (rc != kRcOk) return rc;
    const uint8_t* end = w_.tokenEnd[at_.orig];
    uint32_t part = end && at_.origStart ? static_cast<uint32_t>(end - at_.origStart) : 0;
    if (at_.token == first_) first_ = joined;
    if (next == last_ || at_.token == last_) last_ = joined;
    at_ = {joined, at_.orig + 1, at_.base + part + w_.tokenTrail[at_.orig], next->text};
    return kRcOk;
  }

  Run& run_;
  const WorkText& w_;
  tok::TokenRecord*& first_;
  tok::TokenRecord*& last_;
  Cursor at_{};
  bool started_ = false;
  tok::TokenRecord* done_ = nullptr;  // the last word cut and marked
};

}  // namespace

uint16_t applySegments(Run& run, SegmentSource next, tok::TokenRecord*& first, tok::TokenRecord*& last) {
  Applier applier(run, first, last);
  Segment s;
  for (uint32_t at = 0; at < run.work.bytes.size(); at += s.length) {
    uint16_t rc = next(run, at, s);
    if (rc != kRcOk) return rc;
    if (s.paths.empty()) continue;
    for (const Word& word : s.paths[0]) {
      rc = applier.word(word);
      if (rc == tok::kRcPoolFull && applier.endAfterLastWord()) return kRcOk;
      if (rc != kRcOk) return rc;
    }
  }
  return kRcOk;
}

}  // namespace qvx::lex::ja
