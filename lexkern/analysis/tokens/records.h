// The records of the token pools: pool header, token and property records,
// their sizes and the handle bounds every pool operation shares.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex::tok {

// A token record. Member order is the interface's; the text address is a
// native pointer, so the record is 24 bytes, not 20.
struct TokenRecord {
  uint16_t type;  // on a freed record: handle of the next free one
  uint16_t trail;
  LX_HTOKEN prev;
  LX_HTOKEN next;
  unsigned char* text;
  uint16_t length;
  uint16_t content;
  uint16_t flags;
  LX_HTOKEN firstProperty;
};

// A property record; the value holds a handle, a number or an address in
// the pool, so it is pointer-sized.
struct PropertyRecord {
  LX_HTOKEN next;  // 0 ends the chain; on a freed record the next free one
  uint16_t id;
  uintptr_t value;
};

// The head of a pool, written when a list is started in it.
struct PoolHeader {
  uint32_t reserved;
  uint32_t freeBytes;
  uint32_t nextFree;  // offset from the pool's base
  uint32_t tokenSize;
  uint32_t tokenCount;
  LX_HTOKEN tokenFreeList;
  uint32_t propertySize;
  uint32_t propertyCount;
  LX_HTOKEN propertyFreeList;
  uint32_t textUnit;
  uint32_t textUnits;
  uint16_t reserved2;
  TokenRecord head;  // type 255: closes the circular list
  LX_HNLPSERV context;
};

// The links and the free-list word are read through these offsets by every
// walk, and a freed record's first word continues its free list.
static_assert(offsetof(TokenRecord, type) == 0 && offsetof(TokenRecord, prev) == 4 &&
              offsetof(TokenRecord, next) == 6 && offsetof(TokenRecord, text) == 8 &&
              offsetof(TokenRecord, length) == 16 && offsetof(TokenRecord, firstProperty) == 22);
static_assert(offsetof(PropertyRecord, next) == 0 && offsetof(PropertyRecord, value) == 8);
static_assert(offsetof(PoolHeader, head) == 48 && offsetof(PoolHeader, context) == 72);

inline constexpr uint32_t kTokenRecordSize = sizeof(TokenRecord);
inline constexpr uint32_t kPropertyRecordSize = sizeof(PropertyRecord);
inline constexpr uint32_t kPoolHeaderSize = sizeof(PoolHeader);
// The smallest pool a list starts in: the header and two token records.
inline constexpr uint32_t kMinTokenPool = kPoolHeaderSize + 2 * kTokenRecordSize;
static_assert(kTokenRecordSize == 24 && kPropertyRecordSize == 16 && kPoolHeaderSize == 80);
// Records start on this boundary (the pointer inside them needs it).
inline constexpr uint32_t kRecordAlign = alignof(TokenRecord);
static_assert(alignof(PropertyRecord) == kRecordAlign && alignof(PoolHeader) == kRecordAlign);
// A pool uses at most its first bytes up to here, so no handle wraps and bit
// 0 stays free for the pool-2 mark.
inline constexpr uint32_t kPoolLimit = 0xFFF8;
inline constexpr uint32_t kTextUnit = 2;

inline constexpr uint16_t kTypeText = 1;
inline constexpr uint16_t kTypeShift = 8;
inline constexpr uint16_t kTypeHead = 255;

inline constexpr uint16_t kFlagTwoByte = 2;
inline constexpr uint16_t kFlagCompound = 4;
inline constexpr uint16_t kFlagShiftOut = 0x40;

inline constexpr uint16_t kPropComponent = 1;

inline constexpr uint16_t kSelectAll = 255;
inline constexpr uint16_t kSelectNoShift = 254;

inline constexpr int kPool1 = 0;
inline constexpr int kPool2 = 1;

}  // namespace qvx::lex::tok
