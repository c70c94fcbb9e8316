// Named mutexes across processes: an exclusive flock on a lock file named
// after the mutex in the lock folder ($XDG_RUNTIME_DIR or /tmp).
#pragma once
#include <string>

namespace qvx::plat {

class NamedMutex {
 public:
  explicit NamedMutex(const std::string& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  int lock();    // waits; 0 or a Windows error
  int unlock();  // 0 or a Windows error
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace qvx::plat
