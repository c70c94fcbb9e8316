// Look-ups through the engine-services seam, the category classes, and the
// result record's blocks.
#include "korun.h"

#include <cstring>

#include "analysis/state.h"
#include "context/context.h"

namespace qvx::lex::ko {
namespace {

// The 25 classes, each a zero-ended list of categories.
const uint8_t kClasses[26][24] = {
    {0},
    {6, 2, 31, 23, 10, 3, 41, 0},
    {11, 0},
    {35, 0},
    {12, 1, 21, 0},
    {18, 0},
    {40, 42, 17, 39, 36, 26, 25, 28, 43, 33, 19, 5, 16, 37, 30, 32, 20, 34, 29, 44, 7, 45, 27, 0},
    {14, 0},
    {13, 22, 24, 38, 9, 0},
    {13, 22, 24, 38, 9, 35, 0},
    {4, 0},
    {15, 0},
    {8, 0},
    {25, 20, 0},
    {43, 0},
    {24, 0},
    {13, 39, 37, 36, 30, 26, 32, 22, 24, 25, 20, 28, 34, 38, 43, 33, 29, 44, 0},
    {13, 39, 37, 0},
    {36, 30, 0},
    {26, 32, 0},
    {22, 0},
    {24, 25, 20, 0},
    {28, 34, 0},
    {38, 43, 0},
    {33, 29, 0},
    {44, 0},
};

// Category 0 is in no class, as zero ends each list. Category 12, for example, is in class 4 (12,
// 1, 21).
bool categoryIn(uint16_t category, int cls) {
  if (cls < 1 || cls > 25) return false;
  for (const uint8_t* c = kClasses[cls]; *c; ++c)
    if (*c == category) return true;
  return false;
}

}  // namespace

// The result points into `hits`, so it is valid only while that object lives and is not
// reassigned. The order of the hits decides, not the order within the class.
const LookupHit* NlpKoFindCategory(const KoHits& hits, int index, int cls) {
  for (int i = 0; i < hits.count; ++i)
    if ((index < 0 || index == i) && categoryIn(hits.hit[i].category, cls)) return &hits.hit[i];
  return nullptr;
}

KoHits KoRun::lookup(const Text& text) {
  KoHits hits;
  // The limit is one syllable above the longest word, leaving room for a particle spelled out of a
  // contraction.
  if (text.empty() || text.size() > kKoMaxWord + 2) return hits;
  LookupList* list = nullptr;
  hits.rc = ctx.ops->engine.lookupAllDicts(ctx, tokens, tokenCount,
                                                 reinterpret_cast<const unsigned char*>(text.c_str()), list);
  if (!list) return hits;
  listSeen = true;
  // The dictionary that answered is one that found something: a later miss
  // does not take it away.
  if (hits.rc == kOk && list->hitCount > 0) dictToken = list->dictToken;
  // Hits beyond the fixed array are dropped, so a class test never sees them.
  hits.count = list->hitCount < kMaxLookupHits ? list->hitCount : kMaxLookupHits;
  for (int i = 0; i < hits.count; ++i) hits.hit[i] = *list->hits[i];
  return hits;
}

// A block is allocated once per slot and cleared on each later request, so rules can restart from
// count 0 without freeing. The index is not checked here; add() keeps it in range.
KoAnalysis* KoRun::block(int i) {
  KoAnalysis*& slot = result.blocks[i];
  if (!slot) {
    uint16_t rc = 0;
    slot = static_cast<KoAnalysis*>(ctx.ops->engine.alloc(ctx, "KoAnalysis", sizeof(KoAnalysis), &rc));
    if (!slot) {
      noMemory = true;
      return nullptr;
    }
  }
  std::memset(slot, 0, sizeof *slot);
  slot->wordClass = kNoClass;
  return slot;
}

KoAnalysis* KoRun::add() {
  // After one failed allocation no further block is tried.
  if (result.count >= kKoMaxAnalyses || noMemory) return nullptr;
  KoAnalysis* a = block(result.count);
  // The count rises only once the block exists, so counted slots are not null.
  if (a) ++result.count;
  return a;
}

void setText(char* field, size_t size, const Text& text) {
  size_t n = text.size() < size ? text.size() : size - 1;
  // Rounding down to even keeps a two-byte character whole: with a field of 8 and a text of 10
  // bytes, n goes from 7 to 6.
  n &= ~size_t{1};
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

void takeHit(KoAnalysis& a, const LookupHit* hit) {
  // Without a hit only the class is reset; category, sub-code and tag keep their values for the
  // caller to set.
  if (!hit) {
    a.wordClass = kNoClass;
    return;
  }
  a.category = hit->category;
  a.wordClass = hit->wordClass;
  a.subCode = hit->subCode;
  std::memcpy(a.tag, hit->tag, sizeof hit->tag);
  a.tag[sizeof hit->tag - 1] = '\0';
}

}  // namespace qvx::lex::ko
