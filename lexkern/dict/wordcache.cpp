// The word result cache of a dictionary: function 17's replies by coded
// word, in buckets by first letter, the replies themselves in one block and
// found again by their offset in it.
#include <cstring>

#include "dict/dict.h"
#include "dict/wordcache.h"
#include "qvx/lexkern/lettercode.h"
#include "services/lexalloc.h"
#include "qvx/bytes.h"

namespace qvx::lex {
namespace {

// Keeps two sorts of entry side by side in the same buckets, told apart by a flag byte: a bare
// mark that a word was found, and a pointer to stored reply bytes. Both savers append at the
// bucket's end and both lookups scan it from the start, choosing the bucket through the same
// mapping. Nothing is evicted or moved, so a full bucket or reply block simply stops taking
// entries until freeMorphCache drops the whole cache. The cache hangs on the dictionary record and
// must come from morphCacheOf before anything can be saved.
constexpr uint16_t kBucketCapacity = 512;
constexpr uint16_t kBuckets = 31;
constexpr size_t kReplyBlockSize = 8192;
constexpr uint8_t kFlagAnalysis = 4;
constexpr uint8_t kFlagFound = 0;  // a word verification found: no extra bytes
constexpr uint8_t kExtraSize = 6;  // 16-bit reply length, 32-bit offset

}  // namespace

struct MorphCache {
  uint16_t capacity;
  uint16_t bucketCount;
  uint8_t bucketMap[256];
  // Entries lie packed: flag, word length, the codes, then for flagged entries a count byte and
  // that many extra bytes. `used` is where the next one starts.
  struct Bucket {
    uint16_t used;
    uint8_t entries[kBucketCapacity];
  } buckets[kBuckets];
  uint8_t* replies;  // kReplyBlockSize bytes, made at the first save
  uint32_t repliesUsed;
};

namespace {

MorphCache::Bucket* bucketOf(const MorphCache* cache, const uint8_t* codes, size_t length) {
  if (!cache || length == 0) return nullptr;
  // Map values count from 1, with 0 meaning no bucket. First codes that kSmallMap maps alike share
  // a bucket, but entries still compare the unmapped codes.
  uint8_t b = cache->bucketMap[kSmallMap[codes[0]]];
  if (b == 0 || b > cache->bucketCount) return nullptr;
  return const_cast<MorphCache::Bucket*>(&cache->buckets[b - 1]);
}

}  // namespace

MorphCache* morphCacheOf(DictRecord& r) {
  if (!r.morphCache) {
    // The `used` counts, `replies` and `repliesUsed` are not set below, so they rely on zeroed
    // memory.
    auto* cache = static_cast<MorphCache*>(lexCalloc(sizeof(MorphCache)));
    if (!cache) return nullptr;
    cache->capacity = kBucketCapacity;
    cache->bucketCount = kBuckets;
    std::memcpy(cache->bucketMap, kCacheBucket.data(), sizeof cache->bucketMap);
    r.morphCache = cache;
  }
  return r.morphCache;
}

void freeMorphCache(DictRecord& r) {
  if (!r.morphCache) return;
  // Reply pointers handed out by cachedReply end here.
  lexFree(r.morphCache->replies);
  lexFree(r.morphCache);
  r.morphCache = nullptr;
}

namespace {

// The bucket's entry of the given flag byte for the coded word: its extra
// bytes (after their length byte) and their count, or null.
const uint8_t* findEntry(const MorphCache::Bucket* b, uint8_t flag, const uint8_t* codes, size_t length,
                         size_t& extra) {
  for (size_t at = 0; b && at + 2 <= b->used;) {
    const uint8_t* e = b->entries + at;
    size_t wordLength = e[1];
    size_t extraAt = 2 + wordLength;
    bool hasExtra = (e[0] & (2 | kFlagAnalysis)) != 0;
    extra = hasExtra ? e[extraAt] : 0;
    if (e[0] == flag && wordLength == length && std::memcmp(e + 2, codes, length) == 0)
      return e + extraAt + (hasExtra ? 1 : 0);
    at += extraAt + (hasExtra ? 1 + extra : 0);
  }
  return nullptr;
}

}  // namespace

bool cachedReply(const MorphCache* cache, const uint8_t* codes, size_t length,
                 const uint8_t*& reply, uint16_t& replyLength) {
  const MorphCache::Bucket* b = bucketOf(cache, codes, length);
  if (!b || !cache->replies) return false;
  size_t extra = 0;
  const uint8_t* x = findEntry(b, kFlagAnalysis, codes, length, extra);
  if (!x || extra != kExtraSize) return false;
  // The extra bytes hold the length at 0-1 and the offset at 2-5.
  uint32_t offset = getLe32(x + 2);
  replyLength = getLe16(x);
  if (offset + replyLength > cache->repliesUsed) return false;
  reply = cache->replies + offset;
  return true;
}

bool cachedWord(const MorphCache* cache, const uint8_t* codes, size_t length) {
  size_t extra = 0;
  return findEntry(bucketOf(cache, codes, length), kFlagFound, codes, length, extra) != nullptr;
}

void saveWord(MorphCache* cache, const uint8_t* codes, size_t length) {
  MorphCache::Bucket* b = bucketOf(cache, codes, length);
  size_t entrySize = 2 + length;
  // The length must fit its single byte, and the lookup keeps a word from being entered twice.
  if (!b || length > 255 || b->used + entrySize > cache->capacity || cachedWord(cache, codes, length)) return;
  uint8_t* e = b->entries + b->used;
  e[0] = kFlagFound;
  e[1] = static_cast<uint8_t>(length);
  std::memcpy(e + 2, codes, length);
  b->used = static_cast<uint16_t>(b->used + entrySize);
}

void saveReply(MorphCache* cache, const uint8_t* codes, size_t length, const uint8_t* reply,
               size_t replyLength) {
  MorphCache::Bucket* b = bucketOf(cache, codes, length);
  // A word of 8 codes takes 2 + 8 + 1 + 6 = 17 bytes, so a bucket holds 30 such entries.
  size_t entrySize = 2 + length + 1 + kExtraSize;
  if (!b || length > 255 || b->used + entrySize > cache->capacity) return;
  if (!cache->replies && !(cache->replies = static_cast<uint8_t*>(lexCalloc(kReplyBlockSize)))) return;
  // Checked before anything is written, so an entry never points at a reply that was not stored.
  // At least one byte of the block stays unused.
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
