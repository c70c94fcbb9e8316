// Named mutexes across processes (and across threads of one process): an
// exclusive flock on a lock file named after the mutex in the run-time
// folder (qvx/runtimedir.h), or on a lock file at a path the caller gives
// (a lock that belongs to one user lives in that user's own folder).
#pragma once
#include <string>

namespace qvx::plat {

class NamedMutex {
 public:
  explicit NamedMutex(const std::string& name);
  struct AtPath {};
  NamedMutex(AtPath, std::string lockFile) : path_(std::move(lockFile)) {}
  ~NamedMutex();  // releases the lock when held
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  int lock();     // waits; 0 or a Windows error
  int tryLock();  // 0, 32 when another holder has it, or a Windows error
  int unlock();   // 0 or a Windows error
  const std::string& path() const { return path_; }

 private:
  int open();
  std::string path_;
  bool inRuntimeFolder_ = false;  // named: its folder is made and checked first
  int fd_ = -1;
};

}  // namespace qvx::plat
