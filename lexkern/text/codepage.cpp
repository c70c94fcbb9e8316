// Selecting and registering the code pages of a context, and deriving the
// delimiter, reverse and byte tables of a page.
#include "codepage.h"

#include <algorithm>
#include <cstring>

#include "context/context.h"
#include "qvx/lexkern/cptables.h"
#include "dbcspages.h"
#include "qvx/lexkern/status.h"
#include "services/lexalloc.h"

namespace qvx::lex {
namespace {

// Fills a context's code page slots and keeps the tables derived from a page's 256 character
// values in step with them. Selecting or registering a page finds its slot or a free one, fills it
// where needed, then makes it current and passes its flags to an open text iterator. Delimiter
// classes come from the context's class table for values below 256 and from fixed ranges above, so
// a new class table rebuilds them for the pages in use. Each slot owns its table block until
// freeCodePages.
uint8_t specialClass(uint16_t value) {
  if (value == 262 || value == 770) return 24;
  if (value == 263 || value == 264 || value == 543) return 72;
  if (value == 542) return kClassLeadByte;
  if (value == 540 || value == 541) return 11;
  if (value >= 771 && value <= 781) return 1;
  if (value >= 782 && value <= 828) return 2;
  return 8;
}

// Two passes, so a slot already holding the number wins over a free one before it and a page never
// takes two slots. Null means that other pages hold every slot.
CodePageSlot* slotFor(Context& ctx, uint16_t number) {
  for (CodePageSlot& slot : ctx.pages)
    if (slot.number == number) return &slot;
  for (CodePageSlot& slot : ctx.pages)
    if (slot.number == 0) return &slot;
  return nullptr;
}

// Fills a free slot from a character table; 73 or 60.
uint16_t registerInto(Context& ctx, CodePageSlot& slot, uint16_t number, uint32_t flags,
                      const uint16_t* chars) {
  // A page registered again keeps its block and is refilled in place.
  if (!slot.tables) {
    slot.tables = static_cast<CodePageTables*>(lexCalloc(sizeof(CodePageTables)));
    if (!slot.tables) return kRcNoMemory;
  }
  std::memset(slot.tables, 0, sizeof(CodePageTables));
  // Refilling drops the double-byte routines; registerBuiltin sets them again once this has
  // succeeded.
  slot.dbcs = nullptr;
  slot.flags = flags;
  slot.number = number;
  // Copied before the derivations, which both read the slot's own characters.
  std::memcpy(slot.tables->chars, chars, sizeof slot.tables->chars);
  NlpBuildDelimClasses(slot.tables->delim, ctx.classTable, slot.tables->chars);
  deriveReverseTables(*slot.tables);
  return kRcOk;
}

// Registers a built-in page (and the page it builds on) into a free slot.
uint16_t registerBuiltin(Context& ctx, CodePageSlot& slot, uint16_t number) {
  if (const DbcsPage* wide = findDbcsPage(number)) {
    uint16_t rc = registerInto(ctx, slot, number, wide->flags, wide->chars);
    if (rc == kRcOk) slot.dbcs = wide;
    return rc;
  }
  const BuiltinPage* page = findBuiltinPage(number);
  if (!page) return kRcCodePage;
  // Selecting 920 in an empty context fills two slots, 920 and 850. The base page has no base of
  // its own, so the recursion is one level deep.
  uint16_t base = number == 920 ? 850 : number == 1026 ? 500 : 0;
  if (base) {
    slot.number = number;  // keeps the slot while the base page takes another
    CodePageSlot* baseSlot = slotFor(ctx, base);
    uint16_t rc = !baseSlot              ? kRcCodePage
                  : baseSlot->number == 0 ? registerBuiltin(ctx, *baseSlot, base)
                                          : kRcOk;
    // Free again until registerInto succeeds, so a failure leaves no slot that carries the number
    // without its tables.
    slot.number = 0;
    if (rc != kRcOk) return rc;
  }
  return registerInto(ctx, slot, number, page->flags, page->chars);
}

// An open iterator holds its own copy of the page flags and has to follow the switch.
void makeCurrent(Context& ctx, CodePageSlot& slot) {
  ctx.currentPage = &slot;
  if (ctx.iter) {
    ctx.iter->pageFlags = slot.flags;
    if (slot.flags & kPageShiftCodes) ctx.iter->shiftMode = 1;
  }
}

}  // namespace

const BuiltinPage* findBuiltinPage(uint16_t number) {
  for (const BuiltinPage& page : kBuiltinPages)
    if (page.number == number) return &page;
  return nullptr;
}

// Value 775 gets class 1, 790 class 2 and 300 class 8, without indexing past the 256 entries of
// classTable.
void NlpBuildDelimClasses(uint8_t* classes, const uint8_t* classTable, const uint16_t* chars) {
  for (int b = 0; b < 256; ++b)
    classes[b] = chars[b] < 256 ? classTable[chars[b]] : specialClass(chars[b]);
}

uint16_t NlpSetClassTable(Context& ctx, const uint8_t* table, size_t length) {
  constexpr size_t kTableSize = 256;
  // The built-in table is shared and const, so the first call makes a copy for the context; later
  // calls overlay that copy.
  if (!ctx.ownsClassTable) {
    auto* own = static_cast<uint8_t*>(lexCalloc(kTableSize));
    if (!own) return kRcNoMemory;
    // A short table overlays the one in force, so the classes beyond it stay.
    std::memcpy(own, ctx.classTable ? ctx.classTable : kDefaultClassTable, kTableSize);
    ctx.classTable = own;
    ctx.ownsClassTable = 1;
  }
  std::memcpy(const_cast<uint8_t*>(ctx.classTable), table, std::min(length, kTableSize));
  for (CodePageSlot& slot : ctx.pages)
    if (slot.number != 0 && slot.tables)
      NlpBuildDelimClasses(slot.tables->delim, ctx.classTable, slot.tables->chars);
  return kRcOk;
}

// The table a caller gave the context goes; the built-in one is no one's.
void freeClassTable(Context& ctx) {
  // The pointer is cleared too, so a later NlpSetClassTable starts from the built-in table again.
  if (ctx.ownsClassTable) lexFree(const_cast<uint8_t*>(ctx.classTable));
  ctx.classTable = nullptr;
  ctx.ownsClassTable = 0;
}

void deriveReverseTables(CodePageTables& tables) {
  std::memset(tables.reverse, 0, sizeof tables.reverse);
  for (int b = 0; b < 256; ++b) {
    uint16_t value = tables.chars[b];
    // When several bytes share a value, the highest byte wins; a value no byte has stays 0.
    if (value < 256) tables.reverse[value] = static_cast<uint8_t>(b);
    tables.bytes[b] = value < 256 ? static_cast<uint8_t>(value) : 0;
  }
  tables.reverse[0] = tables.reverse[191];  // the blank stands in for "no letter"
}

uint16_t NlpSelectCodePage(uint16_t handle, uint16_t codePage) {
  Context* ctx = findContext(handle);
  if (!ctx) return kRcNoContext;
  if (codePage == 0) return kRcCodePage;
  if (ctx->currentPage && ctx->currentPage->number == codePage) return kRcOk;
  CodePageSlot* slot = slotFor(*ctx, codePage);
  if (!slot) return kRcCodePage;
  // A failed registration returns before makeCurrent, so the previous page stays current.
  if (slot->number == 0) {
    if (uint16_t rc = registerBuiltin(*ctx, *slot, codePage); rc != kRcOk) return rc;
  }
  makeCurrent(*ctx, *slot);
  return kRcOk;
}

// Selectors 5 and 6 fill pools 0 and 1. Another selector or an unknown handle changes nothing and
// still answers 73.
uint16_t NlpSetTokenPool(uint16_t handle, void* base, uint32_t size, int selector) {
  Context* ctx = findContext(handle);
  if (ctx && (selector == 5 || selector == 6)) ctx->pools[selector - 5] = {base, size};
  return kRcOk;
}

void freeCodePages(Context& ctx) {
  for (CodePageSlot& slot : ctx.pages) {
    lexFree(slot.tables);
    slot = {};
  }
  // It points into the slots just emptied.
  ctx.currentPage = nullptr;
}

}  // namespace qvx::lex

using namespace qvx::lex;

// Reads 256 values from the table. A number already in use has its tables replaced, and later
// selections of that number find this page before the built-in one.
LX_API LX_USHORT NlpRegisterCodePage(LX_HNLPSERV handle, LX_USHORT codePage,
                                     const LX_USHORT* table) {
  Context* ctx = findContext(handle);
  if (!ctx) return kRcNoContext;
  if (!table) return kRcNullArgument;
  if (codePage == 0) return kRcCodePage;
  CodePageSlot* slot = slotFor(*ctx, codePage);
  if (!slot) return kRcCodePage;
  if (uint16_t rc = registerInto(*ctx, *slot, codePage, 0, table); rc != kRcOk) {
    if (!slot->tables) slot->number = 0;
    return rc;
  }
  makeCurrent(*ctx, *slot);
  return kRcOk;
}

LX_API LX_USHORT NlpMixedMode(LX_HNLPSERV handle, LX_ULONG value) {
  Context* ctx = findContext(handle);
  if (!ctx) return kRcNoContext;
  ctx->mixedMode = value;
  ctx->ops->analysis.setMixedMode(*ctx, value);
  return kRcOk;
}
