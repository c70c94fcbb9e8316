// Helpers of the block-streaming and hand-over tests: threads and child
// processes of this test, a temporary folder of its own, the names a
// hand-over's shared block holds, and a filter library kept busy.
#pragma once
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "filter_test_support.h"

namespace qvx::filt::test {

// A file of the build's bin/ folder.
std::string BinFile(const char* name);
// The write filter's options for the sample document, as the build manager
// passes them, its graphics catalogue `catalogue` in `dir`.
std::vector<std::string> SampleOptions(const TempDir& dir, const std::string& catalogue);
// A BIF head the write filter appends to.
inline const std::string kBifHead = "<!DOCTYPE x>\r\n<Quirepk>\r\n";

// A plug-in and its block entries.
struct BlockFilter {
  explicit BlockFilter(const std::string& name);
  intptr_t Start(const std::string& first, const std::string& second,
                 const std::vector<std::string>& options = {}, const char* version = "0") const;
  // Puts `stream` in blocks of `size` bytes.
  void PutAll(const std::string& stream, size_t size, intptr_t handle) const;
  // `calls` Gets into a buffer of `size` bytes: their answers, and the bytes.
  std::vector<int32_t> GetAll(int calls, int32_t size, intptr_t handle, std::string& bytes) const;

  FilterModule module;
  J7JStartBlocksFn start;
  J7JPutBlockFn put;
  J7JGetBlockFn get;
  J7JStopBlocksFn stop;
};

int TaskCount();                 // threads of this process
std::vector<pid_t> ChildPids();  // live children of this process

// TMPDIR points to a fresh folder while it lives.
class TmpDirScope {
 public:
  TmpDirScope();
  ~TmpDirScope();
  TmpDirScope(const TmpDirScope&) = delete;
  TmpDirScope& operator=(const TmpDirScope&) = delete;
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string saved_;
  bool had_ = false;
};

// The two event names of the one shared block in `folder`, read straight
// from its backing file at their offsets; empty when there is none.
std::vector<std::string> SharedBlockEventNames(const std::string& folder);
bool SemaphoreOpens(const std::string& name);

// A status routine for the i-entries: the instance value is the address of
// a Progress, whose function answers each report.
using Progress = std::function<int32_t(int32_t percent)>;
int32_t QVX_STDCALL CallProgress(intptr_t instance, int32_t percent);
inline intptr_t ProgressInstance(Progress& progress) {
  return reinterpret_cast<intptr_t>(&progress);
}

// A whole conversion of `module` on a thread of its own, held in its
// first status report until release() (or the end of the object), so that
// the library is busy meanwhile.
class BusyLibrary {
 public:
  BusyLibrary(const FilterModule& module, const std::string& first, const std::string& second,
              const std::vector<std::string>& options = {}, const char* version = "0");
  ~BusyLibrary();
  BusyLibrary(const BusyLibrary&) = delete;
  BusyLibrary& operator=(const BusyLibrary&) = delete;
  // True once the conversion waits in its report (false if it ended first).
  bool held() const { return held_; }
  int32_t release();  // the held conversion's result

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, released_ = false, ended_ = false;
  int32_t result_ = -1;
  Progress progress_;
  OptionList options_;
  std::thread thread_;
};

}  // namespace qvx::filt::test
