// The words verification found, kept in each dictionary's word result cache
// so that a repeated word is accepted without a search.
#include "dict/dict.h"
#include "engine/engineint.h"
#include "dict/wordcache.h"
#include "qvx/lexkern/lettercode.h"
#include "verify.h"

namespace qvx::lex::engine {
namespace {

constexpr uint8_t kContentCachesFound = 8;  // content byte: the dictionary keeps the words found
// Switches under which a hit is no plain find of the word as it stands.
constexpr uint16_t kSwNoCache = 0x0001;

bool cachesFound(const DictRecord& r) { return (r.content & kContentCachesFound) != 0; }

}  // namespace

bool NlpVerifyCachedWord(Engine& e, EngineRequest& rq) {
  for (uint8_t i = 0; i < e.dictCount; ++i) {
    DictRecord* r = recordOf(*e.ctx, e.tokens[i]);
    if (!r || !cachesFound(*r) || !cachedWord(r->morphCache, e.coded, e.length)) continue;
    rq.foundIndex = static_cast<uint8_t>(i + 1);
    return true;
  }
  return false;
}

void NlpVerifyEnterFound(Engine& e, uint8_t listPosition, uint16_t switchesAtHit) {
  if (listPosition == 0 || listPosition > e.dictCount) return;
  DictRecord* r = recordOf(*e.ctx, e.tokens[listPosition - 1]);
  if (!r || !cachesFound(*r) || trailCode(e) == kLetterWordMark) return;
  if ((switchesAtHit & kSwNoCache) || ((switchesAtHit & kSwFoldCase) && (switchesAtHit & kSwFoldCase16))) return;
  saveWord(morphCacheOf(*r), e.coded, e.length);
}

}  // namespace qvx::lex::engine
