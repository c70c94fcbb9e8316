// Code page slots of a context: selection of built-in pages, registration of
// a caller's page and the three tables derived from a page's character table.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

struct Context;
struct DbcsPage;

inline constexpr int kCodePageSlots = 20;
inline constexpr uint32_t kPageShiftCodes = 2;  // host double-byte page with SO/SI
inline constexpr uint32_t kPageDoubleByte = 4;
inline constexpr uint32_t kPageHost = 8;
inline constexpr uint8_t kClassLeadByte = 255;

// The four tables of a slot share one 1280-byte block owned by the slot.
struct CodePageTables {
  uint16_t chars[256];    // byte -> character value
  uint8_t delim[256];     // byte -> delimiter class (derived)
  uint8_t reverse[256];   // character value below 256 -> byte (derived)
  uint8_t bytes[256];     // byte -> character value when below 256, else 0 (derived)
};
static_assert(sizeof(CodePageTables) == 1280);

struct CodePageSlot {
  uint32_t flags;
  CodePageTables* tables;
  uint32_t number;  // 0: the slot is free
  const DbcsPage* dbcs;  // a built-in double-byte page's routines, else null
};

// The engine's built-in class table of character values (the default
// delimiter table).
extern const uint8_t kDefaultClassTable[256];

// Delimiter class of every byte from its character value and a class table.
void NlpBuildDelimClasses(uint8_t* classes, const uint8_t* classTable, const uint16_t* chars);
// A caller's class table laid over the context's (73, 60 without memory),
// every page's byte classes rebuilt from it; and its free at context end.
uint16_t NlpSetClassTable(Context& ctx, const uint8_t* table, size_t length);
void freeClassTable(Context& ctx);
// Reverse and byte tables from the character table.
void deriveReverseTables(CodePageTables& tables);

uint16_t NlpSelectCodePage(uint16_t handle, uint16_t codePage);
uint16_t NlpSetTokenPool(uint16_t handle, void* base, uint32_t size, int selector);
// Frees the tables of every used slot.
void freeCodePages(Context& ctx);

}  // namespace qvx::lex
