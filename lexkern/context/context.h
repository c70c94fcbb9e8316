// A linguistic context: everything the library keeps for one caller between
// requests, and the process-wide table that hands out its handles.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ops.h"
#include "qvx/lexkern/lxcb.h"
#include "text/codepage.h"
#include "text/textiter.h"

namespace qvx::lex {

inline constexpr int kDictSlots = 20;
inline constexpr int kExtensionSlots = 11;
inline constexpr size_t kEngineRequestSize = 73;
inline constexpr size_t kEngineBlockSize = 25;
inline constexpr size_t kEngineWorkSize = 22962;
inline constexpr int kAccessModuleEntries = 14;

// The outside dictionary access module, bound by name at context start.
struct AccessModule {
  void* entries[kAccessModuleEntries];
  void* module;
  uint16_t value;  // what its initialisation answered
};

struct TokenPool {
  void* base;
  uint32_t size;
};

// A dictionary slot; what an active slot holds belongs to the dictionary
// services, which also deactivate it.
struct DictSlot {
  uint8_t active;
  void* dictionary;
};

struct TextAnalysis;  // text analysis's own, opaque here
struct DictKindTable;

struct ExtensionSlot {
  char* text;  // owned, without the dot
  uint16_t size;
  uint16_t kind;
  uint16_t level;  // 21, 23 or 16
};

struct EngineState {
  unsigned char* request;  // 73 bytes
  unsigned char* block;    // 25 bytes
  unsigned char* work;     // 22,962 bytes
};

struct Context {
  char startEye[6];  // "SA>>>>"
  const EngineOps* ops;  // what the context runs on, set at its start
  CodePageSlot* currentPage;
  AccessModule dam;
  const uint8_t* classTable;  // the built-in one unless ownsClassTable
  uint8_t ownsClassTable;
  TokenPool pools[2];
  // The pool that operations asking for pool 1 use: pool 2 while the
  // analysis pipeline runs the token road into its own pool.
  uint8_t listPool;
  LX_HNLPSERV handle;
  uint8_t more;
  DictSlot dicts[kDictSlots];
  IterBlock* iter;
  TextAnalysis* analysis;  // everything text analysis keeps for the context
  uint16_t prevFunction;
  uint8_t prevFormat;
  uint8_t textCont;
  void* termWork;
  CodePageSlot pages[kCodePageSlots];
  ExtensionSlot extensions[kExtensionSlots];
  char* searchPath;
  uint16_t searchPathSize;
  EngineState engine;
  uint32_t mixedMode;
  uint32_t faultNumber;  // 0: none
  // The rows of the dictionary kinds: null for the library's own, a test's
  // table when it adds a kind.
  const DictKindTable* kinds;
  char faultModule[9];
  char endEye[6];  // "<<<<SA"
};

// The context a handle names, or null (no table, 0, above the table, empty).
Context* findContext(LX_HNLPSERV handle);
// Records the first fault of a context; later faults leave it alone.
void recordFault(Context& ctx, uint32_t number, const char* module);

// Function 512 on the operations table the context will run on, and 513.
void NlpStartContext(LX_CB& cb, const EngineOps& ops);
void NlpEndContext(LX_CB& cb, Context& ctx);

// Slot count of the table (0 when there is none); for tests.
uint16_t contextTableSize();
// How long a start or end waits for the lock of the context table; tests
// shorten it.
void setContextLockWait(int milliseconds);

}  // namespace qvx::lex
