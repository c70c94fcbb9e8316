// The Korean analyser's entry: the word's own copy, the Latin path, leading
// runs, the contracted-하 rules and the contracted-particle retry.
#include <cstring>
#include <new>

#include "analysis/state.h"
#include "context/context.h"
#include "korean.h"
#include "korun.h"
#include "tables.h"
#include "word.h"

namespace qvx::lex {
namespace ko {
namespace {

using namespace jamo;

inline constexpr uint16_t kHaRule = 21;
inline constexpr uint16_t kNeun = 0x9365;  // 는
inline constexpr uint16_t kReul = 0x9F69;  // 를

// Block 0 as the run's single analysis (mode 1 only).
KoAnalysis* single(KoRun& run, const Text& base, uint16_t category, uint16_t rule, const LookupHit* hit) {
  // In any other mode this returns null without touching the record, so null does not by itself
  // mean that memory ran out.
  if (run.mode != 1) return nullptr;
  KoAnalysis* a = run.block(0);
  if (!a) return nullptr;
  run.result.count = 1;
  setText(a->base, base);
  // The order matters: takeHit writes the hit's own category, and the next line replaces it with
  // the rule's.
  takeHit(*a, hit);
  a->category = category;
  a->rule = rule;
  a->baseLength = static_cast<uint16_t>(strnlen(a->base, kKoWordBytes));
  return a;
}

uint16_t latinPath(KoRun& run, const Text& w) {
  // Block 0 is allocated before any rule runs, in either mode, so a null from single() further
  // down can only mean a mode other than 1.
  if (!run.block(0)) return kNoMemory;
  int end = NlpKoLatinEnd(w);
  if (end < 0) {
    single(run, w, kKoLatin, 1, nullptr);
    return kOk;
  }
  Text prefix = w.substr(0, end), rest = w.substr(end), norm;
  if (NlpKoParticleTail(w, end, norm)) {
    if (KoAnalysis* a = single(run, prefix, kKoLatin, 61, nullptr)) setText(a->particle, norm);
    return kOk;
  }
  KoHits hits = run.lookup(rest);
  if (hits.found() && inClass(hits, cls::kNoun)) {
    if (KoAnalysis* a = single(run, rest, 12, 62, nullptr)) setText(a->prefix, prefix);
    return kOk;
  }
  uint16_t rc = NlpKoAnalyseWord(run, rest);
  // Only the first analysis is relabelled as a noun with the Latin prefix. Its class, sub-code and
  // tag described the rest on its own, so they are cleared; further analyses keep what they had.
  if (rc == kOk && run.mode == 1 && run.result.count > 0) {
    KoAnalysis& a = *run.result.blocks[0];
    setText(a.prefix, prefix);
    a.category = 12;
    a.wordClass = kNoClass;
    a.subCode = 0;
    a.tag[0] = '\0';
    a.rule = 63;
  }
  return rc;
}

// The stem test of the contracted-하 rules: the stem a D…V noun, or stem + 하
// an adjective.
bool haStem(KoRun& run, const Text& stem, LookupHit& hit) {
  // Without this test an empty stem would go on to look up 하 alone and could pass as an adjective.
  if (stem.empty()) return false;
  KoHits hits = run.lookup(stem);
  const LookupHit* h = hits.found() ? inClass(hits, cls::kDerivedVerb) : nullptr;
  if (!h) {
    hits = run.lookup(stem + kw::ha);
    h = hits.found() ? inClass(hits, cls::kAdjective) : nullptr;
  }
  // The hit is copied out because h points into the local hits, which end with this function.
  if (h) hit = *h;
  return h != nullptr;
}

void haAnalysis(KoRun& run, const Text& base, const Text& ending, const LookupHit* hit) {
  if (KoAnalysis* a = single(run, base, kKoRebuilt, kHaRule, hit)) {
    a->category = kKoRebuilt;
    setText(a->ending, ending);
  }
}

// The last 스런 row: stem + 스럽 in a dictionary, or the stem an SEV noun.
bool lastSeureon(KoRun& run, const Text& w) {
  // The stem + 스럽 look-up takes its first hit whatever its class; the bare stem needs an SEV hit.
  // Either way the base becomes stem + 스럽, so in the second case the hit describes the noun and
  // not the base.
  Text end = kw::seureon;
  if (!endsWith(w, end) || w.size() == end.size()) return false;
  Text stem = cutLast(w, 2);
  KoHits hits = run.lookup(stem + kw::seureop);
  const LookupHit* hit = hits.found() ? &hits.hit[0] : nullptr;
  LookupHit kept{};
  if (hit) {
    kept = *hit;
  } else {
    hits = run.lookup(stem);
    hit = hits.found() ? inClass(hits, cls::kSev) : nullptr;
    if (!hit) return false;
    kept = *hit;
  }
  haAnalysis(run, stem + kw::seureop, kw::eun, &kept);
  return true;
}

bool NlpKoHaContraction(KoRun& run, const Text& w) {
  // The first ending that matches decides: if its stem fails, neither later endings nor the 못해
  // rule are tried. Table order therefore matters where one ending is the tail of another, and
  // haEndingTexts must stay parallel to haEndings.
  for (int i = 0; i < haEndings.count; ++i) {
    Text end = haEndings.items[i];
    if (!endsWith(w, end)) continue;
    Text stem = w.substr(0, w.size() - end.size());
    LookupHit hit{};
    if (!haStem(run, stem, hit)) return lastSeureon(run, w);
    bool seureon = end == kw::seureon;  // 스런 rebuilds 스럽, the others 하
    haAnalysis(run, stem + (seureon ? kw::seureop : kw::ha), haEndingTexts.items[i], &hit);
    return true;
  }
  if (endsWith(w, kw::mothae) && chars(w) >= 4) {
    Text stem = cutLast(w, 3);
    LookupHit hit{};
    if (haStem(run, stem, hit)) {
      haAnalysis(run, stem + kw::ha, w.substr(stem.size()), &hit);
      return true;
    }
  }
  return lastSeureon(run, w);
}

uint16_t analyse(KoRun& run, const Text& w) {
  if (NlpKoIsLatin(firstOf(w))) return latinPath(run, w);
  if (size_t lead = NlpKoLeadRun(w)) {
    if (run.mode != 1) return kOk;
    if (!single(run, w.substr(0, lead), kKoLeadRunKind, 71, nullptr)) return kNoMemory;
    return kLeadRun;
  }
  uint16_t rc = NlpKoAnalyseWord(run, w);
  KoResult& result = run.result;
  bool weakOnly = rc == kOk && result.count == 1 && result.blocks[0]->category >= kKoUnconfirmedVerb;
  // At least three syllables (6 bytes) are needed. A lone weak analysis is overwritten only when a
  // contraction is found, since single() then clears block 0; otherwise it stays as the answer.
  if ((rc == kNone || weakOnly) && w.size() >= 6 && run.depth >= 2 && NlpKoHaContraction(run, w)) rc = kOk;
  uint16_t last = lastOf(w);
  if (rc == kNone && isSyllable(last) && (finalOf(last) == kFinN || finalOf(last) == kFinL)) {
    // A particle contracted into the last syllable (학굔 = 학교 + 는), spelled
    // out in a copy: the caller's word is never extended.
    Text spelled = w;
    setLast(spelled, withFinal(last, kNoFinal));
    // `last` still holds the syllable as first written, so its final picks the particle: ㄴ gives
    // 는, ㄹ gives 를. A 66-byte word grows to 68 bytes here, which the limit in KoRun::lookup allows
    // for.
    spelled += one(finalOf(last) == kFinN ? kNeun : kReul);
    result.count = 0;
    rc = NlpKoAnalyseWord(run, spelled);
  }
  return rc;
}

}  // namespace
}  // namespace ko

// The record's block pointers must be null or left from an earlier call, because blocks already
// there are reused. The count is cleared before the argument checks, so a rejected word leaves no
// old analyses behind.
uint16_t NlpKoreanAnalyse(Context& ctx, const uint8_t* tokens, uint16_t tokenCount, int mode, int depth,
                          const unsigned char* word, size_t length, KoResult& result) {
  using namespace ko;
  result.count = 0;
  result.wordLength = 0;
  result.word[0] = '\0';
  if (!word || length < 2 || length > kKoMaxWord || length % 2) return kNone;
  Text w(reinterpret_cast<const char*>(word), length);
  // A zero in either half of a pair ends the word: 88 61 00 41 keeps only the first two bytes.
  for (size_t i = 0; i < w.size(); i += 2)
    if (!w[i] || !w[i + 1]) {  // a NUL ends the word
      w.resize(i);
      break;
    }
  if (w.size() < 2) return kNone;
  std::memcpy(result.word, w.data(), w.size());
  result.word[w.size()] = '\0';
  result.wordLength = static_cast<uint16_t>(w.size());
  KoRun run{ctx, tokens, tokenCount, mode, depth, result};
  uint16_t rc;
  try {
    rc = analyse(run, w);
  } catch (const std::bad_alloc&) {
    rc = kNoMemory;
  }
  // A failed allocation shows inside the rules only as a null block, so the flag is checked here
  // and overrides whatever code they returned.
  if (run.noMemory) {
    result.count = 0;
    return kNoMemory;
  }
  return rc;
}

void NlpKoFreeResult(Context& ctx, KoResult& result) {
  // All slots are visited, not just the counted ones, since blocks stay allocated when the count
  // drops. Nulling each slot makes a second call harmless and lets the record be used again.
  for (KoAnalysis*& block : result.blocks) {
    if (block) ctx.ops->engine.free(block);
    block = nullptr;
  }
  result.count = 0;
}

}  // namespace qvx::lex
