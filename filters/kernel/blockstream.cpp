// Block-streaming conversion in this process: the converter runs on a worker
// thread that takes turns with the caller, reading the caller's blocks ("to")
// or handing its output to the caller's buffers ("from"). A library busy with
// another conversion hands the stream to the helper program instead.
#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core.h"

namespace qvx::filt {
namespace {

constexpr intptr_t kInProcess = 1;
// Exceptions unwind the worker's stack and sanitizers enlarge its frames:
// the worker gets the room of an ordinary thread.
constexpr size_t kWorkerStack = size_t{8} << 20;
constexpr int32_t kBlockBufferSize = 3000;

// The Start's arguments, kept for the worker, which builds the argument
// vector from them when the first block comes.
struct StartArguments {
  explicit StartArguments(const ConversionCall& from) : call(from) {
    auto keep = [](const char* text, std::optional<std::string>& into) {
      if (text) into = text;
    };
    keep(from.first, first);
    keep(from.second, second);
    keep(from.version, version);
    for (size_t i = 0; from.options && from.options[i]; ++i) options.emplace_back(from.options[i]);
    for (const std::string& option : options) optionList.push_back(option.c_str());
    optionList.push_back(nullptr);
    if (from.ifs)
      for (int i = 0; i < J7J_IFS_SLOTS && from.ifs[i]; ++i) ifs.push_back(from.ifs[i]);
    ifs.push_back(nullptr);
    call.first = first ? first->c_str() : nullptr;
    call.second = second ? second->c_str() : nullptr;
    call.version = version ? version->c_str() : nullptr;
    call.options = from.options ? optionList.data() : nullptr;
    call.ifs = from.ifs ? ifs.data() : nullptr;
    call.status = nullptr;
    call.memory = nullptr;
  }
  std::optional<std::string> first, second, version;
  std::vector<std::string> options;
  std::vector<const char*> optionList;
  std::vector<J7JIfsProc> ifs;
  ConversionCall call;
};

// One block conversion of this loading, from Start to Stop. Exactly one of
// the caller and the worker runs at a time: `workerTurn` says which.
struct BlockSession {
  BlockSession(const FilterDefinition& definition, const ConversionCall& start,
               LoadingState& loading)
      : filter(definition), arguments(start), core(loading) {}

  const FilterDefinition& filter;
  StartArguments arguments;
  FilterCore core;
  std::optional<ActiveCore> active;
  int32_t savedMaxCom = 0;

  std::mutex mutex;
  std::condition_variable turnChanged;
  bool workerTurn = false;
  bool threadCreated = false;
  bool finished = false;
  bool stopRequested = false;
  pthread_t thread{};
  int32_t result = J7J_OK;

  // "To": the caller's current block and the read position in it.
  const unsigned char* block = nullptr;
  int32_t length = 0;
  int32_t position = 0;
  // "From": the caller's buffer and the count handed over.
  unsigned char* buffer = nullptr;
  int32_t size = 0;
  int32_t count = 0;
};

BlockSession* session = nullptr;

Direction directionOf(const BlockSession& s) { return s.arguments.call.direction; }

// The worker gives control back and waits for its next turn.
void handToCaller(BlockSession& s, std::unique_lock<std::mutex>& lock) {
  s.workerTurn = false;
  s.turnChanged.notify_all();
  s.turnChanged.wait(lock, [&] { return s.workerTurn; });
}

// The caller's turn ends until the worker gives control back; the first
// turn starts the worker. False when the worker can't be started.
bool runWorkerTurn(BlockSession& s, std::unique_lock<std::mutex>& lock);

void* workerMain(void* context) {
  BlockSession& s = *static_cast<BlockSession*>(context);
  int32_t result = RunConverter(s.core, s.filter, s.arguments.call);
  std::lock_guard<std::mutex> lock(s.mutex);
  s.result = result;
  s.finished = true;
  s.count = 0;
  s.workerTurn = false;
  s.turnChanged.notify_all();
  return nullptr;
}

bool startWorker(BlockSession& s) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool started = pthread_attr_setstacksize(&attributes, kWorkerStack) == 0 &&
                 pthread_create(&s.thread, &attributes, &workerMain, &s) == 0;
  pthread_attr_destroy(&attributes);
  return started;
}

bool runWorkerTurn(BlockSession& s, std::unique_lock<std::mutex>& lock) {
  s.workerTurn = true;
  if (!s.threadCreated) {
    if (!startWorker(s)) {
      s.workerTurn = false;
      return false;
    }
    s.threadCreated = true;
  } else {
    s.turnChanged.notify_all();
  }
  s.turnChanged.wait(lock, [&] { return !s.workerTurn; });
  return true;
}

// Reads of the intermediate file ("to"): the bytes of the caller's blocks.
// When a block is used up the caller's Put returns; a Stop ends the stream.
int32_t readTempDataBlock(void* buffer, int32_t count) {
  BlockSession& s = *session;
  std::unique_lock<std::mutex> lock(s.mutex);
  while (s.position >= s.length) {
    if (s.stopRequested) return 0;
    handToCaller(s, lock);
  }
  int32_t piece = std::min(count, s.length - s.position);
  std::memcpy(buffer, s.block + s.position, static_cast<size_t>(piece));
  s.position += piece;
  return piece;
}

// Writes of the intermediate file ("from"): every write reaches the caller,
// in pieces of at most the caller's buffer, each in its own Get.
int32_t writeTempDataBlock(const void* data, int32_t count) {
  BlockSession& s = *session;
  std::unique_lock<std::mutex> lock(s.mutex);
  const auto* from = static_cast<const unsigned char*>(data);
  int32_t left = count;
  while (left > 0 && !s.stopRequested) {
    int32_t piece = std::min(left, s.size);
    std::memcpy(s.buffer, from, static_cast<size_t>(piece));
    s.count = piece;
    from += piece;
    left -= piece;
    handToCaller(s, lock);
  }
  if (!s.stopRequested) return count;
  lock.unlock();
  // The caller stopped the stream: the conversion ends here, once; what its
  // clean-up still writes goes nowhere.
  if (!s.core.kernel.ending) EndConversion(J7J_CANCELED);
  return count;
}

const BlockStreamIo kHooks = {&readTempDataBlock, &writeTempDataBlock};

void noteInstance(BlockSession& s, BlockInstance instance) {
  if (instance.given) s.core.kernel.thisPtr = instance.value;
}

// Everything a Start set up goes, and the library is free again.
void endSession(BlockSession* s) {
  LoadingState& loading = s->core.loading;
  ReleaseConversionState(s->core);
  BlockMode = 0;
  loading.blockIo = nullptr;
  loading.maxComSize = s->savedMaxCom;
  s->active.reset();
  delete s;
  session = nullptr;
  loading.primaryInstanceFlag.store(0);
}

}  // namespace

intptr_t StartBlockConversion(const FilterDefinition& filter, const ConversionCall& call) noexcept {
  LoadingState& loading = Core().loading;
  if (loading.primaryInstanceFlag.exchange(1) == 1) return StartBlockInstance(call);
  try {
    auto s = std::make_unique<BlockSession>(filter, call, loading);
    s->active.emplace(s->core);
    s->savedMaxCom = loading.maxComSize;
    loading.maxComSize = kBlockBufferSize;
    BlockMode = 1;
    loading.blockIo = &kHooks;
    session = s.release();
    return kInProcess;
  } catch (...) {
    loading.primaryInstanceFlag.store(0);
    return 0;
  }
}

int32_t PutConversionBlock(const void* block, int32_t length, intptr_t handle,
                           BlockInstance instance) noexcept {
  if (IsBlockInstance(handle)) return PutBlockInstance(block, length, handle);
  BlockSession* s = session;
  if (handle != kInProcess || !s || directionOf(*s) != Direction::To) return 0;
  if (length < 0 || (length > 0 && !block)) return 0;
  std::unique_lock<std::mutex> lock(s->mutex);
  if (s->finished) return 0;
  noteInstance(*s, instance);
  s->block = static_cast<const unsigned char*>(block);
  s->length = length;
  s->position = 0;
  runWorkerTurn(*s, lock);
  // The caller's block is not kept after the Put.
  s->block = nullptr;
  s->length = 0;
  s->position = 0;
  return 0;
}

int32_t GetConversionBlock(void* buffer, int32_t size, intptr_t handle,
                           BlockInstance instance) noexcept {
  if (IsBlockInstance(handle)) return GetBlockInstance(buffer, size, handle);
  BlockSession* s = session;
  if (handle != kInProcess || !s || directionOf(*s) != Direction::From) return 0;
  if (size < 1 || !buffer) return 0;
  std::unique_lock<std::mutex> lock(s->mutex);
  if (s->finished) return 0;
  noteInstance(*s, instance);
  s->buffer = static_cast<unsigned char*>(buffer);
  s->size = size;
  s->count = 0;
  if (!runWorkerTurn(*s, lock)) return 0;
  int32_t placed = s->count;
  s->buffer = nullptr;
  s->size = 0;
  return placed;
}

int32_t StopBlockConversion(intptr_t handle, BlockInstance instance) noexcept {
  if (IsBlockInstance(handle)) return StopBlockInstance(handle);
  BlockSession* s = session;
  if (handle != kInProcess || !s) return 0;
  {
    std::unique_lock<std::mutex> lock(s->mutex);
    noteInstance(*s, instance);
    if (s->threadCreated && !s->finished) {
      // "To": the stream ends and the converter finishes what it has;
      // "from": the converter's next hand-over ends the conversion.
      s->stopRequested = true;
      s->workerTurn = true;
      s->turnChanged.notify_all();
      s->turnChanged.wait(lock, [&] { return s->finished; });
    }
  }
  if (s->threadCreated) pthread_join(s->thread, nullptr);
  int32_t result = s->result;
  endSession(s);
  return result;
}

}  // namespace qvx::filt
