// The word result cache of an activated dictionary: function 17's replies
// and the words verification found, kept with the dictionary's record and
// freed at its deactivation.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

struct DictRecord;
struct MorphCache;

// The cache of a dictionary record, made at first use (null: no memory).
MorphCache* morphCacheOf(DictRecord& r);
void freeMorphCache(DictRecord& r);
// A saved reply of function 17 for the coded word, or false.
bool cachedReply(const MorphCache* cache, const uint8_t* codes, size_t length,
                 const uint8_t*& reply, uint16_t& replyLength);
// Saves a reply; a full bucket or block, or a word without a bucket, saves nothing.
void saveReply(MorphCache* cache, const uint8_t* codes, size_t length, const uint8_t* reply,
               size_t replyLength);
// Words that verification found: whether the coded word is entered, and
// entering it (a full bucket, or a word without a bucket, enters nothing).
bool cachedWord(const MorphCache* cache, const uint8_t* codes, size_t length);
void saveWord(MorphCache* cache, const uint8_t* codes, size_t length);

}  // namespace qvx::lex
