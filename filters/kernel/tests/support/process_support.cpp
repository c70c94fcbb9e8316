// Helpers of the block-streaming and hand-over tests.
#include "process_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qvx::filt::test {

std::string BinFile(const char* name) {
  std::string path = QVX_BIN_DIR;
  path += '/';
  path += name;
  return path;
}

// "/GVRH" and "200" are two separate entries of the list. The catalogue is just named here; a test
// that needs the file has to write it.
std::vector<std::string> SampleOptions(const TempDir& dir, const std::string& catalogue) {
  const std::string bin = QVX_BIN_DIR;
  return {"/rulefile=" + bin + "/sample.rul",
          "/errormsghandle=12345",
          "/graphiccat=" + dir.file(catalogue),
          "PICTURE=PICTURE",
          "E=" + bin,
          "/GVRH",
          "200"};
}

// Members are initialised in the order of their declaration, so `module` must stay declared ahead
// of the entries looked up in it.
BlockFilter::BlockFilter(const std::string& name)
    : module(name),
      start(module.as<J7JStartBlocksFn>(J7J_ENTRY_START_BLOCKS)),
      put(module.as<J7JPutBlockFn>(J7J_ENTRY_PUT_BLOCK)),
      get(module.as<J7JGetBlockFn>(J7J_ENTRY_GET_BLOCK)),
      stop(module.as<J7JStopBlocksFn>(J7J_ENTRY_STOP_BLOCKS)) {}

intptr_t BlockFilter::Start(const std::string& first, const std::string& second,
                            const std::vector<std::string>& options, const char* version) const {
  // The pointer list lives just for this call, while the handle that is returned goes on to put,
  // get and stop.
  OptionList list(options);
  return start(first.c_str(), second.c_str(), version, list.data(), nullptr);
}

void BlockFilter::PutAll(const std::string& stream, size_t size, intptr_t handle) const {
  // The last block may be shorter: 10 bytes in blocks of 4 go out as 4, 4 and 2. An empty stream
  // puts nothing, and `size` must not be 0 or the loop would not advance.
  for (size_t at = 0; at < stream.size(); at += size) {
    std::string block = stream.substr(at, size);
    EXPECT_EQ(put(block.data(), static_cast<int32_t>(block.size()), handle), 0);
  }
}

std::vector<int32_t> BlockFilter::GetAll(int calls, int32_t size, intptr_t handle,
                                         std::string& bytes) const {
  std::vector<int32_t> counts;
  std::vector<char> buffer(static_cast<size_t>(size));
  // Runs the full number of calls whatever the answers are, so a test can also look at what comes
  // after the end of the data.
  for (int i = 0; i < calls; ++i) {
    int32_t count = get(buffer.data(), size, handle);
    counts.push_back(count);
    // A negative answer is kept in the counts but adds no bytes; without the max() it would turn
    // into a huge length.
    bytes.append(buffer.data(), static_cast<size_t>(std::max(count, 0)));
  }
  return counts;
}

int TaskCount() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Linux lists children under the thread that started them, so the files of all threads are read
// and joined.
std::vector<pid_t> ChildPids() {
  std::vector<pid_t> children;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "children");
    for (pid_t pid; in >> pid;) children.push_back(pid);
  }
  return children;
}

TmpDirScope::TmpDirScope() {
  if (const char* old = std::getenv("TMPDIR")) {
    // The text is copied before setenv, which may invalidate the pointer from getenv. The flag is
    // separate because a variable set to an empty string differs from one that is not set.
    saved_ = old;
    had_ = true;
  }
  ::setenv("TMPDIR", dir_.path().c_str(), 1);
}

// This body runs before dir_ is destroyed, so TMPDIR no longer names the folder when it is
// removed.
TmpDirScope::~TmpDirScope() {
  if (had_)
    ::setenv("TMPDIR", saved_.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

std::vector<std::string> SharedBlockEventNames(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // The first ".tmp" file met decides the result, so the folder should hold no other one.
    if (entry.path().extension() != ".tmp") continue;
    std::string bytes = readFile(entry.path().string());
    // A file too short to hold the block gives an empty list; the check also keeps both offsets
    // below inside the bytes read.
    if (bytes.size() < 14708) return {};
    auto text = [&](size_t offset) { return std::string(bytes.c_str() + offset); };
    // Each name ends at its zero byte or after 49 characters. With the closing zero that makes 50
    // bytes, and 10496 + 50 = 10546 is where the second name starts.
    return {text(10496).substr(0, 49), text(10546).substr(0, 49)};
  }
  return {};
}

bool SemaphoreOpens(const std::string& name) {
  // POSIX wants a leading slash in the name. The flags are 0, so an existing semaphore is opened
  // and a missing one is not created by the question.
  sem_t* sem = ::sem_open(("/" + name).c_str(), 0);
  if (sem == SEM_FAILED) return false;
  ::sem_close(sem);
  return true;
}

int32_t QVX_STDCALL CallProgress(intptr_t instance, int32_t percent) {
  // The instance value must be the address of a Progress that is still alive, as
  // ProgressInstance() makes it.
  return (*reinterpret_cast<Progress*>(instance))(percent);
}

BusyLibrary::BusyLibrary(const FilterModule& module, const std::string& first,
                         const std::string& second, const std::vector<std::string>& options,
                         const char* version)
    : options_(options) {
  // The first report marks the library as held, wakes the constructor and then sleeps until
  // release(). Waiting gives up the mutex, so release() can set its flag. Later reports find held_
  // set and answer 0 at once.
  progress_ = [this](int32_t) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!held_) {
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    }
    return 0;
  };
  using ConvertInst = int32_t(QVX_STDCALL*)(intptr_t, const char*, const char*, const char*,
                                            const char* const*, J7JStatusInstFn);
  // Tries the write entry first and then the read entry. With neither, the thread ends at once
  // with result -1.
  auto convert = module.as<ConvertInst>("iJ7Jto");
  if (!convert) convert = module.as<ConvertInst>("iJ7Jfrom");
  // The two paths are copied into the thread, but `version` is a bare pointer and the module is
  // not kept alive here. Both must last until the thread has been joined.
  thread_ = std::thread([this, convert, first, second, version] {
    int32_t result = convert ? convert(ProgressInstance(progress_), first.c_str(), second.c_str(),
                                       version, options_.data(), &CallProgress)
                             : -1;
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = result;
    ended_ = true;
    changed_.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex_);
  // Waiting for ended_ too keeps the constructor from hanging when a conversion finishes without
  // any report. On return held_ no longer changes, so held() can read it without the lock.
  changed_.wait(lock, [this] { return held_ || ended_; });
}

int32_t BusyLibrary::release() {
  {
    // The lock must be given up before join(): the thread needs the same mutex to wake and to
    // store its result.
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // A second call finds nothing to join and returns the same result, so the destructor may follow
  // an explicit release().
  if (thread_.joinable()) thread_.join();
  return result_;
}

// Destroying a std::thread that is still joinable would end the program, so the conversion is let
// go and joined first.
BusyLibrary::~BusyLibrary() { release(); }

}  // namespace qvx::filt::test
