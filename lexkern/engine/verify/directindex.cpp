// The direct index search: a word looked up among the entries of a
// dictionary's index area through the loader's index table.
#include <cstring>

#include "dict/dict.h"
#include "engine/engine.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/lettercode.h"
#include "verify.h"

namespace qvx::lex::engine {
namespace {

using namespace dictfmt;

constexpr uint8_t kLastBucket = 31;
constexpr size_t kFirstEntryWord = 32;

// The entry's letters equal the word, or the entry is in small letters and
// equals the word's small form (a capital at the start, or a word in
// capitals).
bool entryMatches(const Engine& e, const uint8_t* entry, size_t room) {
  size_t n = strnlen(reinterpret_cast<const char*>(entry), room);
  if (n != e.length) return false;
  if (std::memcmp(entry, e.coded, n) == 0) return true;
  for (size_t i = 0; i < n; ++i)
    if (kSmallMap[entry[i]] != entry[i]) return false;
  return std::memcmp(entry, e.small, n) == 0;
}

}  // namespace

bool NlpEngineDirectIndex(const Engine& e, const DictRecord& r) {
  const LoadedDict* d = loadedDict(r);
  if (!d || !d->image || !(r.flags & kFlagEntryOffset) || e.length == 0) return false;
  const uint8_t* image = d->image;
  const uint8_t* header = image + kHeadSize;
  size_t greatest = get16(header + kGreatestEntry);  // its 0 included
  if (greatest <= e.length) return false;
  uint32_t tableAt = get32(image + 4 * kHeadIndexTable);
  if (tableAt == 0 || tableAt + 2 * kFirstEntryWord > d->imageSize) return false;
  const uint8_t* table = image + tableAt;
  uint32_t count = get16(table);
  if (tableAt + 2 * (kFirstEntryWord + size_t{count}) > d->imageSize) return false;
  uint8_t bucket = e.coded[0] & 0x7F;
  if (bucket == 0) return false;  // no entry leads with such a code
  if (bucket > kLastBucket) bucket = kLastBucket;
  uint32_t from = get16(table + 2 * bucket);
  uint32_t to = bucket == kLastBucket ? kFirstEntryWord + count : get16(table + 2 * (bucket + 1));
  for (uint32_t w = from; w < to && w < kFirstEntryWord + count; ++w) {
    uint32_t at = get16(table + 2 * w);
    if (at >= d->imageSize) continue;
    size_t room = d->imageSize - at < greatest ? d->imageSize - at : greatest;
    if (entryMatches(e, image + at, room)) return true;
  }
  return false;
}

}  // namespace qvx::lex::engine
