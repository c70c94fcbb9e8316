// The context table and the start and end of contexts (functions 512, 513).
#include "context.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>

#include "accessmodule.h"
#include "qvx/lexkern/status.h"
#include "qvx/namedmutex.h"
#include "services/lexalloc.h"

namespace qvx::lex {
namespace {

static_assert(std::is_trivial_v<Context>, "a context is a zeroed block");

constexpr uint16_t kTableStep = 4;
constexpr size_t kMaxDictPath = 255;
constexpr uint32_t kFaultEndContext = 318;
constexpr char kEndModule[] = "LXCTXEND";
const char* const kDefaultExtensions[kExtensionSlots] = {
    "dic", "dic", "med", "leg", "cpt", "adb", "add", "stb", "stw", "abb", "abr"};

// The table is shared by every thread of the process: the in-process mutex
// guards it always, the named mutex serialises starts and ends with other
// processes as well.
std::mutex tableMutex;
Context** table = nullptr;
uint16_t tableSlots = 0;
int lockWaitMs = 5000;

// Waits for the named mutex up to the lock wait; 0 when held.
int waitNamedLock(plat::NamedMutex& mutex) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs);
  for (;;) {
    int rc = mutex.tryLock();
    if (rc != 32) return rc;
    if (std::chrono::steady_clock::now() >= deadline) return 258;  // timed out
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A free slot index, growing the table by four when every slot is taken;
// -1 when memory is short.
int takeSlot() {
  for (uint16_t i = 0; i < tableSlots; ++i)
    if (!table[i]) return i;
  auto* grown = static_cast<Context**>(lexCalloc(sizeof(Context*) * (tableSlots + kTableStep)));
  if (!grown) return -1;
  if (table) std::memcpy(grown, table, sizeof(Context*) * tableSlots);
  lexFree(table);
  table = grown;
  tableSlots = static_cast<uint16_t>(tableSlots + kTableStep);
  return tableSlots - kTableStep;
}

// The table goes with its last context.
void dropTableIfEmpty() {
  for (uint16_t i = 0; i < tableSlots; ++i)
    if (table[i]) return;
  lexFree(table);
  table = nullptr;
  tableSlots = 0;
}

void emptySlot(Context& ctx) {
  table[ctx.handle - 1] = nullptr;
  dropTableIfEmpty();
}

// Frees everything a context owns but the record itself, in the order the
// services expect (text analysis in one hook after the engine's blocks,
// then the delimiter table a caller set).
void releaseResources(Context& ctx) {
  if (ctx.iter) {
    closeTextIter(ctx.iter->iter);
    lexFree(ctx.iter);
    ctx.iter = nullptr;
  }
  lexFree(ctx.termWork);
  ctx.termWork = nullptr;
  freeCodePages(ctx);
  for (ExtensionSlot& ext : ctx.extensions) {
    lexFree(ext.text);
    ext = {};
  }
  lexFree(ctx.engine.work);
  lexFree(ctx.engine.block);
  lexFree(ctx.engine.request);
  ctx.engine = {};
  ctx.ops->analysis.freeTextAnalysis(ctx);
  freeClassTable(ctx);
  lexFree(ctx.searchPath);
  ctx.searchPath = nullptr;
  ctx.searchPathSize = 0;
  unloadAccessModule(ctx.dam);
}

uint16_t setUpIterator(Context& ctx) {
  ctx.classTable = kDefaultClassTable;
  ctx.iter = static_cast<IterBlock*>(lexCalloc(sizeof(IterBlock)));
  if (!ctx.iter) return kRcNoMemory;
  NlpSetTextIter(ctx.handle, 2);
  return NlpSelectCodePage(ctx.handle, 850);
}

uint16_t setUpEngine(Context& ctx) {
  ctx.engine.request = static_cast<unsigned char*>(lexCalloc(kEngineRequestSize));
  ctx.engine.block = static_cast<unsigned char*>(lexCalloc(kEngineBlockSize));
  ctx.engine.work = static_cast<unsigned char*>(lexCalloc(kEngineWorkSize));
  if (!ctx.engine.request || !ctx.engine.block || !ctx.engine.work) return kRcNoMemory;
  Context* self = &ctx;  // the engine request points back to its context
  std::memcpy(ctx.engine.request, &self, sizeof self);
  return kRcOk;
}

void setUpSearchPath(Context& ctx, uint16_t& rc) {
  const char* dictPath = std::getenv("DICTPATH");
  if (!dictPath || !*dictPath || std::strlen(dictPath) > kMaxDictPath) return;
  rc = NlpSetSearchPath(ctx.handle, dictPath);
}

// Builds the context in its slot; on failure the caller tears it down.
uint16_t buildContext(LX_CB& cb, Context& ctx) {
  uint16_t rc = kRcOk;
  setUpSearchPath(ctx, rc);
  if (rc != kRcOk) return rc;
  NlpSetDictDef(ctx.handle, const_cast<char* const*>(kDefaultExtensions));
  uint8_t rows = 0;
  cb.lx_lang_codes_p = ctx.ops->dict.dictionaryTable(rows);
  cb.lx_lang_codes_ct = rows;
  if ((rc = setUpIterator(ctx)) != kRcOk) return rc;
  rc = loadAccessModule(ctx);
  if (rc == kRcNoAccessModule) rc = kRcOk;
  if (rc != kRcOk) return rc;
  if ((rc = setUpEngine(ctx)) != kRcOk) return rc;
  return ctx.ops->analysis.startTextAnalysis(ctx);
}

uint16_t startLocked(LX_CB& cb, const EngineOps& ops) {
  int slot = takeSlot();
  if (slot < 0) return kRcNoMemory;
  auto* ctx = static_cast<Context*>(lexCalloc(sizeof(Context)));
  if (!ctx) {
    dropTableIfEmpty();
    return kRcNoMemory;
  }
  std::memcpy(ctx->startEye, "SA>>>>", 6);
  std::memcpy(ctx->endEye, "<<<<SA", 6);
  ctx->ops = &ops;
  cb.lx_cont_reply_f = 0;
  table[slot] = ctx;
  ctx->handle = static_cast<LX_HNLPSERV>(slot + 1);
  cb.lx_serv_area_p = ctx->handle;
  uint16_t rc = buildContext(cb, *ctx);
  if (rc != kRcOk) {
    releaseResources(*ctx);
    emptySlot(*ctx);
    lexFree(ctx);
  }
  return rc;
}

}  // namespace

Context* findContext(LX_HNLPSERV handle) {
  if (!table || handle == 0 || handle > tableSlots) return nullptr;
  return table[handle - 1];
}

void recordFault(Context& ctx, uint32_t number, const char* module) {
  if (ctx.faultNumber != 0) return;
  ctx.faultNumber = number;
  std::strncpy(ctx.faultModule, module, sizeof ctx.faultModule - 1);
  ctx.faultModule[sizeof ctx.faultModule - 1] = '\0';
}

void NlpStartContext(LX_CB& cb, const EngineOps& ops) {
  cb.lx_rc = kRcOk;
  plat::NamedMutex named("POE_INIT_TERM");
  if (waitNamedLock(named) != 0) {
    cb.lx_rc = kRcUnexpected;
    cb.lx_serv_area_p = 0;
    return;
  }
  {
    std::lock_guard<std::mutex> guard(tableMutex);
    cb.lx_rc = startLocked(cb, ops);
  }
  named.unlock();
  if (cb.lx_rc != kRcOk) cb.lx_serv_area_p = 0;
}

void NlpEndContext(LX_CB& cb, Context& ctx) {
  uint16_t rc = kRcOk;
  for (int slot = 0; slot < kDictSlots; ++slot) {
    if (!ctx.dicts[slot].active) continue;
    if (ctx.ops->dict.deactivateSlot(ctx, slot) != kRcOk) {
      rc = kRcUnexpected;
      cb.lx_unexpected_ln = ctx.faultNumber ? ctx.faultNumber : kFaultEndContext;
      std::memcpy(cb.lx_unexpected_fn, ctx.faultNumber ? ctx.faultModule : kEndModule,
                  sizeof cb.lx_unexpected_fn);
      break;
    }
  }
  releaseResources(ctx);
  plat::NamedMutex named("POE_INIT_TERM");
  bool held = waitNamedLock(named) == 0;
  if (!held) rc = kRcUnexpected;
  {
    // The record goes and its slot is emptied even when the named lock could
    // not be had: a slot never keeps a record whose resources are gone.
    std::lock_guard<std::mutex> guard(tableMutex);
    emptySlot(ctx);
    lexFree(&ctx);
  }
  if (held) named.unlock();
  cb.lx_serv_area_p = 0;
  cb.lx_rc = rc;
}

uint16_t contextTableSize() { return tableSlots; }

void setContextLockWait(int milliseconds) { lockWaitMs = milliseconds; }

}  // namespace qvx::lex
