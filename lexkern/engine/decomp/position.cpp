// Word-number positioning over a word section's key index and its blocks'
// index points; nothing stored is trusted past the block it names.
#include "position.h"

#include "candidates.h"
#include "context/context.h"
#include "dict/dict.h"
#include "engine/engineint.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/wordsection.h"

namespace qvx::lex::engine {
namespace {

constexpr uint16_t kOnlyInCompounds = 8;

// The last block whose first entry is not past `number`.
uint32_t blockOf(const Section& s, uint32_t number) {
  uint32_t lo = 0, hi = s.blockCount;
  while (hi - lo > 1) {
    uint32_t mid = lo + (hi - lo) / 2;
    if (s.blockPosition(s.firstBlock + mid) <= number) lo = mid;
    else hi = mid;
  }
  return s.firstBlock + lo;
}

}  // namespace

bool dictMarksRecheck(const DictRecord& r) {
  const LoadedDict* d = loadedDict(r);
  if (!d || !d->image || d->imageSize < dictfmt::kHeadSize + dictfmt::kHeaderSize) return false;
  const uint8_t* h = d->image + dictfmt::kHeadSize;
  // The user's own words are taken as they stand.
  const DictKindOps* kind = dictKindOps(h[dictfmt::kRecheckKindByte] & 0x0F);
  return (h[dictfmt::kRecheckFlagByte] & dictfmt::kRecheckFlag) && !(kind && kind->addenda);
}

bool NlpPositionWord(Engine& e, const Section& s, uint32_t number, Entry& out) {
  if (s.blockCount == 0 || number >= dictfmt::get32(s.base + wordfmt::kEntryCount)) return false;
  uint32_t block = blockOf(s, number);
  uint32_t first = s.blockPosition(block);
  if (first > number) return false;  // before the first entry: a key index that does not rise
  uint32_t wanted = number - first;
  // A block holds fewer entries than nibbles; more is a damaged key index.
  if (wanted >= 2 * s.blockSize) raiseDamaged(e, kFaultWordNumber);
  EntryReader reader(e, s, block);
  reader.seekNumber(wanted);
  out = Entry();
  while (reader.nextNumber() <= wanted) {
    if (!reader.next(out)) {
      // The last block may end before the number; any other is damaged.
      if (block + 1 < s.firstBlock + s.blockCount) raiseDamaged(e, kFaultWordNumber);
      return false;
    }
  }
  return true;
}

uint8_t NlpPositionedPartType(Engine& e, uint32_t number) {
  Section s;
  if (!openSection(e, s)) return 0;
  Entry entry;
  if (!NlpPositionWord(e, s, number, entry)) return 0;
  uint16_t flags = s.classCount == 0 ? entry.value : 0;
  if (entry.length == 1) return kPartLetter;
  if (flags & kOnlyInCompounds) return kPartOnly;
  return partType(entry.length, flags);
}

bool NlpOnlyInCompounds(Context& ctx, uint8_t token, const MatchResult& m) {
  const DictRecord* r = recordOf(ctx, token);
  if (m.status != kStatusOk || m.count == 0 || !r || !dictMarksRecheck(*r)) return false;
  Engine probe;
  probe.ctx = &ctx;
  useDictionary(probe, token - 1);
  for (int i = 0; i < m.count; ++i)
    if (NlpPositionedPartType(probe, m.matches[i].position) != kPartOnly) return false;
  return true;
}

}  // namespace qvx::lex::engine
