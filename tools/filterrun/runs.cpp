// The runs of filterrun: whole, in blocks, and two conversions at once.
#include "runs.h"

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "qvx/j7j.h"
#include "qvx/module.h"

namespace qvx::filterrun {
namespace {

// The option list in the form the filter entries take: an array of C strings closed by a null
// pointer. It borrows the characters, so the strings it was built from must outlive it unchanged.
class Options {
 public:
  explicit Options(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) list_.push_back(text.c_str());
    // Without options the list is this null alone, never an empty array.
    list_.push_back(nullptr);
  }
  const char* const* data() const { return list_.data(); }

 private:
  std::vector<const char*> list_;
};

// Gives null when the library lacks the entry, which the runs test before they start. The cast is
// unchecked, so Fn must be the type that belongs to the name.
template <typename Fn>
Fn entry(const Request& request, const char* name) {
  return reinterpret_cast<Fn>(plat::moduleEntry(request.library, name));
}

// The output name is a parameter of its own because RunTwice sends its second conversion
// elsewhere. The entry is called without a test, so callers must have checked it.
int32_t convertWhole(const Request& request, const std::string& second, J7JStatusFn status) {
  auto convert = entry<J7JConvertFn>(request, request.to ? J7J_ENTRY_TO : J7J_ENTRY_FROM);
  Options options(request.options);
  return convert(request.first.c_str(), second.c_str(), request.version.c_str(), options.data(),
                 status);
}

// The first of two conversions waits in its first progress report until
// the second has run, so the library is busy meanwhile.
struct Hold {
  std::mutex mutex;
  std::condition_variable changed;
  // held: the first conversion has reached its first report; released: it may go on; ended: it has
  // returned, perhaps without any report. The mutex guards all three.
  bool held = false, released = false, ended = false;
};
// A global, because the progress callback gets no context argument. It is set before the thread
// starts and cleared only after the join.
Hold* hold = nullptr;

int32_t QVX_STDCALL holdAtFirstReport(int32_t) {
  std::unique_lock<std::mutex> lock(hold->mutex);
  if (!hold->held) {
    hold->held = true;
    hold->changed.notify_all();
    // Waiting gives up the mutex, so RunTwice can see held and later set released. Later reports
    // find held already set and return at once.
    hold->changed.wait(lock, [] { return hold->released; });
  }
  return 0;
}

void putFile(const Request& request, J7JPutBlockFn put, intptr_t handle, int32_t blockSize) {
  std::ifstream in(request.first, std::ios::binary);
  std::vector<char> block(static_cast<size_t>(blockSize));
  // The last read usually comes up short and fails, yet its bytes still count: 2500 bytes in
  // blocks of 1000 are put as 1000, 1000 and 500. The next read delivers nothing and ends the
  // loop.
  while (in.read(block.data(), blockSize) || in.gcount() > 0)
    put(block.data(), static_cast<int32_t>(in.gcount()), handle);
}

void getFile(const Request& request, J7JGetBlockFn get, intptr_t handle, int32_t blockSize) {
  std::ofstream out(request.second, std::ios::binary | std::ios::trunc);
  std::vector<char> buffer(static_cast<size_t>(blockSize));
  for (int32_t got = get(buffer.data(), blockSize, handle); got > 0;
       got = get(buffer.data(), blockSize, handle))
    out.write(buffer.data(), got);
}

}  // namespace

Outcome RunWhole(const Request& request) {
  if (!entry<J7JConvertFn>(request, request.to ? J7J_ENTRY_TO : J7J_ENTRY_FROM)) return {};
  return {true, {{"whole", convertWhole(request, request.second, nullptr)}}};
}

Outcome RunBlocks(const Request& request, int32_t blockSize) {
  auto start = entry<J7JStartBlocksFn>(request, J7J_ENTRY_START_BLOCKS);
  auto put = entry<J7JPutBlockFn>(request, J7J_ENTRY_PUT_BLOCK);
  auto get = entry<J7JGetBlockFn>(request, J7J_ENTRY_GET_BLOCK);
  auto stop = entry<J7JStopBlocksFn>(request, J7J_ENTRY_STOP_BLOCKS);
  // Only the transfer entry of the library's own direction is required.
  if (!start || !stop || (request.to ? !put : !get)) return {};
  Options options(request.options);
  // "To": the stream's bytes come from the blocks, not from the file named
  // first; "from": the output goes to the buffers, and from them to SECOND.
  intptr_t handle = start(request.first.c_str(), request.second.c_str(), request.version.c_str(),
                          options.data(), nullptr);
  // Without a handle there is nothing to feed or stop, so the failed start is reported as the
  // run's result.
  if (handle == 0) return {true, {{"blocks", J7J_ERR_INTERNAL}}};
  if (request.to)
    putFile(request, put, handle, blockSize);
  else
    getFile(request, get, handle, blockSize);
  return {true, {{"blocks", stop(handle)}}};
}

Outcome RunTwice(const Request& request) {
  if (!entry<J7JConvertFn>(request, request.to ? J7J_ENTRY_TO : J7J_ENTRY_FROM)) return {};
  const std::string twice = request.second + ".twice";
  std::error_code error;
  // A copy left by an earlier run must go, or it would pass for the old output when SECOND does
  // not exist. The copy is made before the first conversion can change SECOND.
  std::filesystem::remove(twice, error);
  if (std::filesystem::exists(request.second, error))
    std::filesystem::copy_file(request.second, twice, error);
  Hold state;
  hold = &state;
  int32_t first = -1;
  std::thread runner([&] {
    int32_t result = convertWhole(request, request.second, &holdAtFirstReport);
    std::lock_guard<std::mutex> lock(state.mutex);
    first = result;
    state.ended = true;
    state.changed.notify_all();
  });
  {
    std::unique_lock<std::mutex> lock(state.mutex);
    // Waiting for held alone would hang if the first conversion returned before its first report.
    state.changed.wait(lock, [&] { return state.held || state.ended; });
  }
  int32_t second = convertWhole(request, twice, nullptr);
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.released = true;
    state.changed.notify_all();
  }
  // The thread uses state and hold until it returns, so both must stay valid up to here.
  runner.join();
  hold = nullptr;
  if (!state.held)
    std::fputs("filterrun: the first conversion reported no progress, so the second ran after it\n",
               stderr);
  return {true, {{"first", first}, {"second", second}}};
}

}  // namespace qvx::filterrun
