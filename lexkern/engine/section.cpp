// Opening a dictionary's word section and reading its blocks.
#include "section.h"

#include <cstring>

#include "dict/dict.h"
#include "engineint.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"
#include "qvx/dict/wordsection.h"

namespace qvx::lex::engine {
namespace {

using namespace wordfmt;
using dictfmt::get16;
using dictfmt::get32;

// The block cache in the dictionary's engine buffer: a head of slot tags,
// then the slots' blocks.
constexpr size_t kCacheSlots = 4;
// The head must hold kCacheSlots tags: four of 8 bytes take 32 of its 64. Slots are spaced by the
// dictionary's own block size, so the assert below uses the largest one.
constexpr size_t kCacheHead = 64;
static_assert(kCacheHead + kCacheSlots * dictfmt::kMaxBlockSize <= kEngineBufferSize);

// Storing block + 1 keeps block 0 distinct from an empty slot.
struct CacheTag {
  uint32_t block;  // block + 1; 0: empty
  uint32_t used;   // last use, for replacement
};

// Comparing with size - at avoids a sum that could wrap, and testing at first keeps that
// subtraction from going below zero. With at 90, length 20 and size 100, 20 exceeds 10, so the
// answer is false.
bool within(size_t at, size_t length, size_t size) { return at <= size && length <= size - at; }

}  // namespace

uint16_t fileStatus(uint16_t rc) {
  // Statuses that the request entry's map turns back into the same codes.
  switch (rc) {
    case kRcNotFound: return kStatusFileNotFound;
    case kRcTooManyFiles: return kStatusTooManyFiles;
    case kRcAccessDenied: return kStatusAccessDenied;
    default: return kStatusFileOther;
  }
}

// A key record is keySize key bytes followed by a 4-byte position. The block number is not checked
// here, so callers must stay within the section's word blocks.
uint32_t Section::blockPosition(uint32_t block) const { return get32(key(block) + keySize); }

// A dictionary that is not loaded, or whose section is absent or outside the image, gives false; a
// section that is there but has a wrong mark or tables out of bounds raises a fault.
bool openSection(Engine& e, Section& s) {
  s = {};
  LoadedDict* loaded = e.dict ? loadedDict(*e.dict) : nullptr;
  if (!loaded || !loaded->image || !loaded->engine) return false;
  LoadedDict& d = *loaded;
  const uint8_t* header = d.image + dictfmt::kHeadSize;
  uint32_t at = get32(d.image + 4 * (dictfmt::kHeadSection1 + kTablesSection - 1));
  uint32_t fileBlock = get16(header + dictfmt::kBlockSize);
  size_t size = size_t{get16(header + dictfmt::kSections[kTablesSection].blocks)} * fileBlock;
  if (!at || !size || !within(at, size, d.imageSize)) return false;
  const uint8_t* b = d.image + at;
  if (size < kHeaderSize || std::memcmp(b, wordfmt::kMark, 4) != 0) raiseDamaged(e, kFaultHeader);
  s.base = b;
  s.size = size;
  s.dict = &d;
  s.blockSize = get16(b + kBlockSize);
  s.firstBlock = get16(b + kFirstBlock);
  s.blockCount = get16(b + kBlockCount);
  s.maxWord = get16(b + kMaxWordLength);
  s.firstLetterCount = get16(b + kFirstLetterCount);
  s.keySize = get16(b + kKeySize);
  s.endingCount = get16(b + kEndingCount);
  s.classCount = get16(b + kStemClassCount);
  s.endingsAt = get16(b + kEndings);
  s.classesAt = get16(b + kStemClasses);
  s.stopAt = get16(b + kStopList);
  s.stopEnd = get16(b + kStopListEnd);
  s.stopKeyLength = get16(b + kStopKeyLength);
  // These checks let later code index the tables without testing bounds again. For endings and
  // stem classes only the 2-byte offset lists are covered; the records they point to are checked
  // on each fetch.
  bool ok = s.blockSize == fileBlock && s.blockSize > kBlockTail && s.firstLetterCount >= 1 &&
            s.keySize >= 1 && s.keySize <= kMaxCodes &&
            within(get16(b + kLetterTable), kLetterTableSize, size) &&
            within(get16(b + kAlphabetMap), 256, size) &&
            within(get16(b + kFirstLetters), size_t{s.firstLetterCount} * kFirstLetterRecord, size) &&
            within(get16(b + kKeyIndex), size_t{s.blockCount} * s.keyRecord(), size) &&
            within(s.endingsAt, 2 * size_t{s.endingCount}, size) &&
            within(s.classesAt, 2 * size_t{s.classCount}, size) &&
            (!s.stopAt || (within(s.stopAt, 2 * kStopLetters, size) && s.stopEnd <= size &&
                           s.stopKeyLength >= 1 && s.stopKeyLength <= kMaxCodes));
  if (!ok) raiseDamaged(e, kFaultHeader);
  s.letters = b + get16(b + kLetterTable);
  s.alphabet = b + get16(b + kAlphabetMap);
  s.firstLetters = b + get16(b + kFirstLetters);
  s.keys = b + get16(b + kKeyIndex);
  // An ending of 3 letters that removes 1 adds 2, while one that doubles the stem's last letter
  // adds 4. The matcher shortens its search prefix by maxAdd: a word of 8 with maxAdd 4 is
  // searched from its first 4 letters. The loop also checks every ending record, and needs the
  // table fields set above.
  for (uint32_t k = 0; k < s.endingCount; ++k) {
    const uint8_t* r = endingRecord(e, s, k);
    int removed = r[1] == kChangeDouble ? -1 : r[1] == kChangeDropBefore ? 1 : r[1];
    if (r[0] - removed > s.maxAdd) s.maxAdd = r[0] - removed;
  }
  return true;
}

const uint8_t* mappedBlock(const Section& s, uint32_t block) {
  const LoadedDict& d = *s.dict;
  const uint64_t at = uint64_t{block} * s.blockSize;
  // The whole block must lie inside the mapping. The test against mappedTo comes before the
  // subtraction because the values are unsigned.
  if (!d.imageMapped || at < d.mappedFrom || at > d.mappedTo || d.mappedTo - at < s.blockSize) return nullptr;
  return d.image + d.mappedAt + (at - d.mappedFrom);
}

// A pointer into the cache holds only until its slot is reused by later fetches for the same
// dictionary, so callers must not keep it across them.
const uint8_t* fetchBlock(Engine& e, const Section& s, uint32_t block) {
  if (block < s.firstBlock || block - s.firstBlock >= s.blockCount) raiseDamaged(e, kFaultRange);
  if (const uint8_t* mapped = mappedBlock(s, block)) return mapped;
  uint8_t* buffer = s.dict->engine;
  auto* tags = reinterpret_cast<CacheTag*>(buffer);
  uint32_t newest = 0;
  size_t victim = 0;
  // The newest use has to be known before any slot is stamped. With uses 5, 8, 6 and 7, a miss
  // replaces the first slot and stamps it 9.
  for (size_t i = 0; i < kCacheSlots; ++i) newest = tags[i].used > newest ? tags[i].used : newest;
  for (size_t i = 0; i < kCacheSlots; ++i) {
    if (tags[i].block == block + 1) {
      tags[i].used = newest + 1;
      return buffer + kCacheHead + i * s.blockSize;
    }
    if (tags[i].used < tags[victim].used) victim = i;
  }
  uint8_t* slot = buffer + kCacheHead + victim * s.blockSize;
  // The tag is cleared before the read, since a failed or short read leaves through a raise and
  // the old tag would then name a slot with overwritten contents.
  tags[victim] = {};
  size_t got = 0;
  uint16_t rc = NlpReadBlocks(1, block, slot, s.blockSize, s.dict->fd, &got);
  if (rc != kRcOk) raise(e, fileStatus(rc));
  if (got < s.blockSize) raiseDamaged(e, kFaultRange);  // the file ends inside the block
  tags[victim] = {block + 1, newest + 1};
  return slot;
}

const uint8_t* endingRecord(Engine& e, const Section& s, uint32_t number) {
  if (number >= s.endingCount) raiseDamaged(e, kFaultEnding);
  uint32_t at = get16(s.base + s.endingsAt + 2 * number);
  // The first test covers the count byte before the second one reads it. A record at 100 with 3
  // letters must have bytes 100 to 104 inside the section.
  if (!within(at, 2, s.size) || !within(at + 2, s.base[at], s.size)) raiseDamaged(e, kFaultEnding);
  return s.base + at;
}

// Numbers count from 0, so the matcher passes the stem's value less 1. After the count and the two
// net length limits come one-byte ending numbers, which endingRecord checks when they are used.
const uint8_t* stemClassRecord(Engine& e, const Section& s, uint32_t number) {
  if (number >= s.classCount) raiseDamaged(e, kFaultEnding);
  uint32_t at = get16(s.base + s.classesAt + 2 * number);
  if (!within(at, 3, s.size) || !within(at + 3, s.base[at], s.size)) raiseDamaged(e, kFaultEnding);
  return s.base + at;
}

}  // namespace qvx::lex::engine
