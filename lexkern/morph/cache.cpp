// The word result cache of a dictionary: function 17's replies by coded
// word, in buckets by first letter, the replies themselves in one block and
// found again by their offset in it.
#include <cstring>

#include "dict/dict.h"
#include "morph.h"
#include "qvx/lexkern/lettercode.h"
#include "services/lexalloc.h"
#include "qvx/bytes.h"

namespace qvx::lex {
namespace {

// Remembers finished replies per dictionary so that a repeated word need not be analysed again. A
// word's first letter picks a bucket, whose entries lie end to end and hold the word's codes plus
// the length and offset of its reply in one shared block. Saving only appends: nothing is evicted,
// and once the bucket or the block is full, further replies are silently not kept.
constexpr uint16_t kBucketCapacity = 512;
constexpr uint16_t kBuckets = 31;
constexpr size_t kReplyBlockSize = 8192;
constexpr uint8_t kFlagAnalysis = 4;
constexpr uint8_t kExtraSize = 6;  // 16-bit reply length, 32-bit offset

}  // namespace

struct MorphCache {
  uint16_t capacity;
  uint16_t bucketCount;
  uint8_t bucketMap[256];
  struct Bucket {
    uint16_t used;
    uint8_t entries[kBucketCapacity];
  } buckets[kBuckets];
  uint8_t* replies;  // kReplyBlockSize bytes, made at the first save
  uint32_t repliesUsed;
};

namespace {

// Goes by the small form of the first letter, so both cases of a letter share a bucket. A null
// cache, an empty word or a letter mapped to 0 has none, which callers treat as a miss.
MorphCache::Bucket* bucketOf(const MorphCache* cache, const uint8_t* codes, size_t length) {
  if (!cache || length == 0) return nullptr;
  uint8_t b = cache->bucketMap[kSmallMap[codes[0]]];
  if (b == 0 || b > cache->bucketCount) return nullptr;
  return const_cast<MorphCache::Bucket*>(&cache->buckets[b - 1]);
}

}  // namespace

MorphCache* morphCacheOf(DictRecord& r) {
  if (!r.morphCache) {
    auto* cache = static_cast<MorphCache*>(lexCalloc(sizeof(MorphCache)));
    if (!cache) return nullptr;
    cache->capacity = kBucketCapacity;
    cache->bucketCount = kBuckets;
    std::memcpy(cache->bucketMap, kCacheBucket.data(), sizeof cache->bucketMap);
    r.morphCache = cache;
  }
  return r.morphCache;
}

// The reply block goes first, since its pointer lives in the cache; the null lets morphCacheOf
// build a new one.
void freeMorphCache(DictRecord& r) {
  if (!r.morphCache) return;
  lexFree(r.morphCache->replies);
  lexFree(r.morphCache);
  r.morphCache = nullptr;
}

// The codes must match exactly, case included. The reply answered points into the cache's own
// block, so it lasts only until freeMorphCache.
bool cachedReply(const MorphCache* cache, const uint8_t* codes, size_t length,
                 const uint8_t*& reply, uint16_t& replyLength) {
  const MorphCache::Bucket* b = bucketOf(cache, codes, length);
  if (!b || !cache->replies) return false;
  for (size_t at = 0; at + 2 <= b->used;) {
    const uint8_t* e = b->entries + at;
    size_t wordLength = e[1];
    size_t extraAt = 2 + wordLength;
    // The length byte after the word exists only when one of these flags is set.
    size_t extra = (e[0] & (2 | kFlagAnalysis)) ? e[extraAt] : 0;
    size_t size = extraAt + ((e[0] & (2 | kFlagAnalysis)) ? 1 + extra : 0);
    if (e[0] == kFlagAnalysis && wordLength == length && extra == kExtraSize &&
        std::memcmp(e + 2, codes, length) == 0) {
      const uint8_t* x = e + extraAt + 1;
      uint32_t offset = getLe32(x + 2);
      replyLength = getLe16(x);
      if (offset + replyLength > cache->repliesUsed) return false;
      reply = cache->replies + offset;
      return true;
    }
    at += size;
  }
  return false;
}

void saveReply(MorphCache* cache, const uint8_t* codes, size_t length, const uint8_t* reply,
               size_t replyLength) {
  MorphCache::Bucket* b = bucketOf(cache, codes, length);
  // A word of 5 codes takes 2 + 5 + 1 + 6 = 14 bytes, so a bucket holds 36 such entries.
  size_t entrySize = 2 + length + 1 + kExtraSize;
  if (!b || length > 255 || b->used + entrySize > cache->capacity) return;
  if (!cache->replies && !(cache->replies = static_cast<uint8_t*>(lexCalloc(kReplyBlockSize)))) return;
  // At least one byte of the block stays unused, so a stored reply has at most 8191 bytes and its
  // length fits 16 bits.
  if (kReplyBlockSize - cache->repliesUsed < replyLength + 1) return;
  uint32_t offset = cache->repliesUsed;
  std::memcpy(cache->replies + offset, reply, replyLength);
  cache->repliesUsed += static_cast<uint32_t>(replyLength);
  uint8_t* e = b->entries + b->used;
  e[0] = kFlagAnalysis;
  e[1] = static_cast<uint8_t>(length);
  std::memcpy(e + 2, codes, length);
  uint8_t* x = e + 2 + length;
  x[0] = kExtraSize;
  putLe16(x + 1, replyLength);
  putLe32(x + 3, offset);
  b->used = static_cast<uint16_t>(b->used + entrySize);
}

}  // namespace qvx::lex
