// The filter helper program: attaches to the shared block a busy filter
// library made, loads that library and carries out its request.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "helper.h"
#include "qvx/handover/keptcopy.h"
#include "qvx/module.h"

namespace qvx::helper {
namespace {

using namespace qvx::handover;

// Serves one request from the shared block while a second thread watches that the calling process
// still runs. The main thread attaches, loads the library, reads the request and serves it; the
// watch lives exactly as long as the serving. If the caller goes, either thread may do the
// clean-up, and an atomic flag in the shared Helper lets just one of them do it.
const char kUsage[] =
    "usage: j7jmt32w LIBRARY BASENAME\n"
    "Started by a document filter library that is busy with a conversion: maps\n"
    "the shared block <TMPDIR>/BASENAME.tmp, loads LIBRARY and carries out the\n"
    "conversion the block asks for, whole or in blocks. Not meant to be run by\n"
    "hand.\n";

using namespace std::chrono_literals;

constexpr auto kWatchStep = 20ms;
// A conversion sees its cancel at its next progress report; one that
// reports nothing for this long after its caller went is stopped at once.
constexpr auto kGraceTime = 300ms;

// Watches the caller while the request is served, on a thread of its own.
class CallerWatch {
 public:
  explicit CallerWatch(Helper& h) : h_(h), thread_([this] { watch(); }) {}
  // The flag is set under the mutex so that the watcher cannot miss it between testing it and
  // going to sleep. The join ensures that the thread no longer uses the Helper when serving is
  // over.
  ~CallerWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      served_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  CallerWatch(const CallerWatch&) = delete;
  CallerWatch& operator=(const CallerWatch&) = delete;

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The wait gives false when a step passes without the request being served, and only then is
    // the caller looked at; the end of serving wakes it at once.
    while (!changed_.wait_for(lock, kWatchStep, [this] { return served_; })) {
      if (h_.callerAlive()) continue;
      h_.callerGone = true;
      if (changed_.wait_for(lock, kGraceTime, [this] { return served_; })) return;
      // The mutex is held again here, so a request that finishes now blocks in the destructor
      // until the process ends.
      h_.cleanUpAfterCaller();
      // The serving thread may still be inside the library, so the process ends without running
      // destructors or exit handlers under it.
      std::_Exit(1);
    }
  }

  Helper& h_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool served_ = false;
  std::thread thread_;  // last: it starts once the rest is there
};

void readRequest(Helper& h) {
  SharedBlock block = h.block();
  h.first = block.text(kSourceName, kNameSize);
  h.second = block.text(kTargetName, kNameSize);
  h.version = block.text(kVersion, kVersionSize);
  for (size_t slot = 0; slot < kMaxOptions; ++slot) {
    std::string option = block.option(slot);
    if (option.empty()) break;
    h.options.push_back(option);
  }
  // A second pass, since adding to options can move the strings and invalidate pointers already
  // taken.
  for (const std::string& option : h.options) h.optionList.push_back(option.c_str());
  h.optionList.push_back(nullptr);
}

int serve(Helper& h, int32_t mode) {
  switch (mode) {
    case kFromWhole: return ServeWhole(h, false);
    case kToWhole: return ServeWhole(h, true);
    case kFromStart: return ServeBlocks(h, false);
    case kToStart: return ServeBlocks(h, true);
    default:
      std::fprintf(stderr, "j7jmt32w: unknown request %d\n", mode);
      return 1;
  }
}

int run(const char* library, const char* baseName) {
  Helper h;
  h.caller = ::getppid();
  if (!h.mapping.open(baseName)) {
    std::fprintf(stderr, "j7jmt32w: no shared block %s\n", baseName);
    return 1;
  }
  SharedBlock block = h.block();
  if (block.get(kStructVersion) != 1 ||
      !h.primary.open(block.text(kPrimaryEventName, kEventNameSize)) ||
      !h.subordinate.open(block.text(kSubordinateEventName, kEventNameSize))) {
    std::fprintf(stderr, "j7jmt32w: the shared block %s is not usable\n", baseName);
    return 1;
  }
  std::string error;
  h.library = plat::loadModule(library, &error);
  if (!h.library) {
    std::fprintf(stderr, "j7jmt32w: %s\n", error.c_str());
    return 1;
  }
  readRequest(h);
  // Set before the watch starts, because its thread may read this in the clean-up.
  h.whole = block.get(kMode) == kFromWhole || block.get(kMode) == kToWhole;
  int exitCode;
  {
    CallerWatch watch(h);
    exitCode = serve(h, block.get(kMode));
  }
  // The watcher looks only every 20 ms, so a caller that went after its last look is caught by
  // asking again. The exit code is then 1 even if serving succeeded.
  if (h.callerGone || !h.callerAlive()) {
    h.cleanUpAfterCaller();
    exitCode = 1;
  }
  plat::freeModule(h.library);
  return exitCode;
}

}  // namespace

bool Helper::callerAlive() const { return ::getppid() == caller; }

bool Helper::awaitCaller() {
  return subordinate.wait([this] { return callerAlive(); });
}

void Helper::cleanUpAfterCaller() {
  // The exchange gives false to the first thread alone; a later call returns without touching
  // anything.
  if (cleanedUp.exchange(true)) return;
  if (whole) PutTargetBack(mapping.baseName(), second);
  mapping.removeFile();
  primary.removeName();
  subordinate.removeName();
}

void* Helper::entry(const char* name) const { return plat::moduleEntry(library, name); }

}  // namespace qvx::helper

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(qvx::helper::kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(qvx::helper::kUsage, stderr);
    return 2;
  }
  return qvx::helper::run(argv[1], argv[2]);
}
