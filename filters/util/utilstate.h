// The utility library's part of a conversion's context (FilterCore): the
// byte I/O, the spill buffers, the progress count, the exception list, the
// temporary names, the tracked blocks, the font cache and the option
// settings of one conversion.
#pragma once
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "qvx/filt/byteio.h"
#include "qvx/filt/options.h"
#include "qvx/filt/settings.h"
#include "qvx/filt/spill.h"

namespace qvx::filt::core {

// ---- byte I/O (bytes/byteio.cpp) ---------------------------------------------
constexpr int32_t kPushBackMemory = 1024;

struct OutputBuffer {
  std::vector<unsigned char> data;
  int32_t fill = 0;
  bool pending = false;  // full, not yet written to the file
};

struct ByteIo {
  int32_t in = -1;
  int32_t out = -1;
  int32_t size = 0;

  std::vector<unsigned char> input;
  int32_t readAt = 0;
  int32_t readEnd = 0;
  bool endSeen = false;
  int64_t position = 0;
  int64_t bytesRead = 0;
  int64_t bytesWritten = 0;
  int endCounter = 0;
  int64_t readsPastEnd = 0;  // of the input file, never reset: a cut-off shows here

  OutputBuffer output[2];
  int current = 0;
  int64_t outputHeld = 0;      // bytes of this output that can be taken back
  int64_t writtenToFile = 0;   // of these, bytes already in the file
  int64_t furthestOnFile = 0;  // the most that ever was in the file

  std::vector<unsigned char> pushBack;
  int32_t pushBackCapacity = kPushBackMemory;
  int pushBackSpill = -1;

  int inputMode = 0;  // 0 normal, 1 get callback, 2 get and unget callbacks
  ByteGetFn get = nullptr;
  ByteUngetFn unget = nullptr;
  BytePutFn put = nullptr;
  ByteUnputFn unput = nullptr;
  bool outputRedirected = false;
  ByteSeenFn onGet = nullptr;
  ByteSeenFn onUnget = nullptr;
};

// ---- spill buffers (bytes/spill.cpp) -------------------------------------------
struct Spill {
  std::vector<unsigned char> area;
  int32_t half = 0;
  int32_t read = 0;
  int32_t write = 0;
  int64_t blocksOut = 0;  // blocks written to the file
  int64_t blocksIn = 0;   // blocks read back from it
  int chain = -1;         // push-back buffer in front of the queue
  std::string fileName;

  int64_t blocksOnFile() const { return blocksOut - blocksIn; }
  int64_t inMemory() const {
    return blocksOnFile() > 0 ? (half - read) + (write - half) : write - read;
  }
  bool empty() const { return blocksOnFile() == 0 && read == write; }
};

// The one spill file open at a time, and whose it is.
struct SpillFileCache {
  int32_t handle = -1;
  int owner = -1;
  int64_t position = 0;
};

struct SpillBuffers {
  std::vector<std::unique_ptr<Spill>> table = std::vector<std::unique_ptr<Spill>>(kMaxSpillBuffers);
  SpillFileCache open;
};

// ---- temporary names (bytes/tempfiles.cpp) ---------------------------------------
struct TempNames {
  bool seeded = false;
  uint32_t counter = 0;
  std::vector<std::string> files;
};

// ---- the exception list (stream/exlist.cpp) ------------------------------------------
struct ExceptionList {
  int32_t handle = -1;
  bool headerWritten = false;
};

// ---- font widths (format/fontwidth.cpp) ------------------------------------------------
struct CachedFont {
  std::string name;
  int32_t twips = 0;
  int32_t style = 0;
  std::array<int32_t, 256> widths{};
  uint64_t age = 0;  // when last made current: the oldest entry is replaced
};

struct FontCache {
  std::vector<CachedFont> entries;
  const CachedFont* current = nullptr;
  uint64_t clock = 0;
};

// ---- progress (services/progress.cpp) -----------------------------------------------------
struct Progress {
  int64_t step = 0;  // 0 until dspinit
  int64_t count = 0;
  int percent = 0;
  int pass = 0;
  int64_t exceptionBytes = 0;
};

// ---- tracked allocator (services/tracked.cpp) ------------------------------------------------
// Every block taken and not yet given back; what is left goes with the core.
struct TrackedBlocks {
  std::unordered_set<void*> held;
  TrackedBlocks() = default;
  TrackedBlocks(const TrackedBlocks&) = delete;
  TrackedBlocks& operator=(const TrackedBlocks&) = delete;
  ~TrackedBlocks() { freeAll(); }
  void freeAll() {
    for (void* block : held) std::free(block);
    held.clear();
  }
};

struct UtilityState {
  FilterSettings settings;  // what the kernel and the services read
  OptionSettings options;   // what the converters read
  // Configuration files being read, outermost first (options/options_config.cpp).
  std::vector<std::string> configFiles;
  ByteIo bytes;
  SpillBuffers spills;
  TempNames tempNames;
  int32_t icfDocumentNumber = 0;  // the stream's DID record (stream/icf_input.cpp)
  ExceptionList exceptions;
  FontCache fonts;
  Progress progress;
  TrackedBlocks tracked;
};

}  // namespace qvx::filt::core
