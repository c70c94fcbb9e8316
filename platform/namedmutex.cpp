// A named mutex across processes: an exclusive lock on a file named after it in the run-time folder.
#include "qvx/namedmutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "qvx/runtimedir.h"
#include "qvx/winerr.h"

namespace qvx::plat {

NamedMutex::NamedMutex(const std::string& name)
    : path_(runtimeObjectPath(name, ".lock")), inRuntimeFolder_(true) {}

NamedMutex::~NamedMutex() {
  // Closing the descriptor drops the flock with it. The lock file stays: a
  // removed file would let two holders lock two different files.
  if (fd_ >= 0) close(fd_);
}

int NamedMutex::open() {
  if (fd_ >= 0) return kErrNone;
  if (int why = inRuntimeFolder_ ? prepareRuntimeFolder() : 0) {
    errno = why;
    return lastWinError();
  }
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  return fd_ >= 0 ? kErrNone : lastWinError();
}

int NamedMutex::lock() {
  if (int rc = open()) return rc;
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) return lastWinError();
  }
  return kErrNone;
}

int NamedMutex::tryLock() {
  if (int rc = open()) return rc;
  while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return kErrSharingViolation;
    if (errno != EINTR) return lastWinError();
  }
  return kErrNone;
}

int NamedMutex::unlock() {
  if (fd_ < 0) return kErrInvalidHandle;
  return flock(fd_, LOCK_UN) == 0 ? kErrNone : lastWinError();
}

}  // namespace qvx::plat
