// The token list's operations inside the library: pools and handles,
// records, list links, properties, joins and splits, text and content.
#pragma once
#include <cstddef>
#include <cstdint>

#include "records.h"

namespace qvx::lex {
struct Context;
}

namespace qvx::lex::tok {

// Answers of the token operations (16-bit, 73 success).
inline constexpr uint16_t kRcOk = 73;
inline constexpr uint16_t kRcNoPoolBase = 5;
inline constexpr uint16_t kRcNullArgument = 25;
inline constexpr uint16_t kRcNoContext = 28;
inline constexpr uint16_t kRcBadToken = 35;
inline constexpr uint16_t kRcListEnd = 45;
inline constexpr uint16_t kRcNoProperty = 46;
inline constexpr uint16_t kRcPoolFull = 76;
inline constexpr uint16_t kRcBadSplit = 84;
inline constexpr uint16_t kRcUnexpected = 86;
inline constexpr uint16_t kRcPoolTooSmall = 93;
inline constexpr uint16_t kRcNullProperty = 263;
// First-fault number of an address that lies in neither pool.
inline constexpr uint32_t kFaultForeignToken = 7180;

// --- pools and handles (pool.cpp) ---

// The header of a pool (null without a base or when the pool cannot hold
// one).
PoolHeader* poolHeader(Context& ctx, int pool);
// Starts a list in the pool: 73, 5 without a base, 93 when it is smaller
// than kMinTokenPool (after aligning its base).
uint16_t NlpStartTokenList(Context& ctx, int pool = kPool1);
TokenRecord* NlpListHead(Context& ctx, int pool = kPool1);
// Whether a pool already uses all that 16-bit handles can address: a larger
// area would hold no more.
bool poolAtLimit(const Context& ctx, int pool);
// The record a handle names when it lies wholly within the used part of its
// pool on the records' boundary; null otherwise (handle 0 included).
TokenRecord* tokenAt(Context& ctx, LX_HTOKEN handle);
PropertyRecord* propertyAt(Context& ctx, LX_HTOKEN handle);
// The handle of a record of either pool; 0 for any other address.
LX_HTOKEN handleOf(const Context& ctx, const void* record);
// The pool (kPool1 or kPool2) that holds a record; -1 for neither.
int poolOf(const Context& ctx, const void* record);
// handleOf for the request entry: an address in neither pool answers 0 and
// records the context's first fault, so the request ends with 86.
LX_HTOKEN NlpTokenHandle(Context& ctx, const void* token);

// Record allocation: free list first, else the free bytes; null when full.
TokenRecord* takeTokenRecord(Context& ctx, int pool);
PropertyRecord* takePropertyRecord(Context& ctx, int pool);
void releaseTokenRecord(Context& ctx, TokenRecord* token);
void releasePropertyRecord(Context& ctx, PropertyRecord* property);
// A text copy of `count` bytes (unit count before it); null when full.
unsigned char* NlpAllocText(Context& ctx, size_t count, int pool = kPool1);

// What an operation that must take several records or none at all saves
// before it takes them, to put the pool back exactly when one is missing.
struct PoolMark {
  PoolHeader* header = nullptr;
  PoolHeader saved{};
};
PoolMark markPool(Context& ctx, int pool);
void restorePool(const PoolMark& mark);

// --- list links (list.cpp) ---

// A new token, unlinked; null when the pool is full.
TokenRecord* NlpNewToken(Context& ctx, uint16_t type, uint16_t trail, uint16_t flags,
                         unsigned char* text, uint16_t length, uint16_t content,
                         int pool = kPool1);
void NlpAppendToken(Context& ctx, TokenRecord* token);
void NlpInsertTokenAfter(Context& ctx, TokenRecord* token, TokenRecord* added);
void NlpUnlinkToken(Context& ctx, TokenRecord* token);
// Frees a token with its components and properties.
void NlpFreeToken(Context& ctx, TokenRecord* token);
// The neighbour: 73, or 45 with null when it is the list head.
uint16_t NlpNextTokenOf(Context& ctx, const TokenRecord* token, TokenRecord*& out);
uint16_t NlpPrevTokenOf(Context& ctx, const TokenRecord* token, TokenRecord*& out);

// Longest walk of a list or chain: as many records as a pool can hold, so
// a damaged link that closes a loop cannot hold a walk forever.
inline constexpr uint32_t kMaxWalk = kPoolLimit / kPropertyRecordSize;

// --- properties (properties.cpp) ---

PropertyRecord* NlpNewProperty(Context& ctx, uint16_t id, uintptr_t value, int pool = kPool1);
// 73, 35 for a null token, 76 when no record is left. Position 1 (or a token
// without properties) puts it right after the components, any other at the
// end of the chain.
uint16_t NlpAddProperty(Context& ctx, TokenRecord* token, uint16_t id, uintptr_t value,
                        int position);
// The first property after the components with the id (0: any), or null.
PropertyRecord* NlpFindProperty(Context& ctx, const TokenRecord* token, uint16_t id);
// The next property after `from` in its chain with the id (0: any), or null.
PropertyRecord* NlpNextPropertyId(Context& ctx, const PropertyRecord* from, uint16_t id);
void NlpRemoveProperties(Context& ctx, TokenRecord* token, uint16_t id, bool all);
// The last property of a chain (null for an empty one).
PropertyRecord* lastProperty(Context& ctx, const TokenRecord* token);
// The last component property (null for a simple token).
PropertyRecord* lastComponentProperty(Context& ctx, const TokenRecord* token);
// Number of component properties at the head of the chain.
uint32_t componentCount(Context& ctx, const TokenRecord* token);
// The n-th component (from 1), or null.
TokenRecord* componentAt(Context& ctx, const TokenRecord* token, uint32_t n);
inline bool isCompound(const TokenRecord& t) { return (t.flags & kFlagCompound) != 0; }

// --- text, length and content (text.cpp) ---

bool selected(uint16_t type, uint16_t selector);
// The text length by the selector rule (compound: selected components).
uint16_t tokenLength(Context& ctx, const TokenRecord& token, uint16_t selector);
// The copy behind NlpGetString.
void NlpTokenText(Context& ctx, const TokenRecord& token, unsigned char* buffer, uint32_t size,
                  uint16_t selector);
// Class of the first character (1, 2, 4, 256 as they are, others 8).
uint32_t beginType(Context& ctx, const TokenRecord& token);
// Class of a character: a byte by the byte table, a two-byte value by the
// class routine.
using ClassLookup = uint16_t (*)(Context& ctx, uint32_t ch);
// Recomputes the content word from the text.
void NlpTokenContent(Context& ctx, const TokenRecord& token, const uint8_t* byteClasses,
                     ClassLookup lookup, uint16_t& content);
// NlpTokenContent with the current code page of the context.
void refreshContent(Context& ctx, TokenRecord& token);

// --- joins and splits (join.cpp, split.cpp) ---

// Joins neighbouring tokens A and B; 73 or 76 (the list then unchanged).
uint16_t NlpJoinTokens(Context& ctx, TokenRecord* first, TokenRecord* second,
                       TokenRecord*& out);
// NlpJoinTokens for the next piece of a word that the breaker builds:
// `lastPart` keeps the word's last component property between the calls
// (null at first), so n pieces cost n steps rather than n walks over them.
uint16_t NlpJoinNextPiece(Context& ctx, TokenRecord* word, TokenRecord* piece,
                          PropertyRecord*& lastPart, TokenRecord*& out);
// Splits after `count` bytes by the selector's length; 73, 84 for a bad
// point, 76 when records are missing (the list then unchanged).
uint16_t NlpSplitToken(Context& ctx, TokenRecord* token, uint32_t count, uint16_t selector,
                       TokenRecord*& second);
// A compound's own fields (text, length, trail, content, flags) again from
// its components.
void refreshCompound(Context& ctx, TokenRecord& compound);

}  // namespace qvx::lex::tok
