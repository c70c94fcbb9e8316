// The named mutex, named pipes (FIFOs in the run-time folder) and the
// closing of any wrapper handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "oswrap_handle.h"
#include "qvx/namedmutex.h"
#include "qvx/os.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/runtimedir.h"
#include "qvx/winerr.h"

namespace {

using namespace qvx::plat;

constexpr const char* kMutexName = "/SEM32/QUARNW32";

class MutexHandle : public qvx::cmn::OsHandle {
 public:
  MutexHandle() : mutex_(kMutexName) {}
  uint32_t acquire() {
    // Does not wait for another holder. A mutex held elsewhere comes back as a sharing violation,
    // which is reported as kErrAlreadyExists with owned_ left false.
    int rc = mutex_.tryLock();
    owned_ = rc == kErrNone;
    return rc == kErrSharingViolation ? qvx::cmn::winErr(kErrAlreadyExists) : qvx::cmn::winErr(rc);
  }
  uint32_t close() override {
    // Only a handle that got the lock may unlock it; one made while another holder had the mutex
    // closes without touching it.
    if (!owned_) return kErrNone;
    owned_ = false;
    return static_cast<uint32_t>(mutex_.unlock());
  }

 private:
  NamedMutex mutex_;
  bool owned_ = false;
};

class PipeHandle : public qvx::cmn::OsHandle {
 public:
  PipeHandle(std::string path, bool created) : path_(std::move(path)), created_(created) {}
  // QvxCloseHandle has already called close() by the time this runs. The second call does nothing,
  // because fd_ is then -1 and created_ is false.
  ~PipeHandle() override { close(); }
  uint32_t connect() {
    if (fd_ >= 0) return kErrNone;  // a client that connected already counts
    // Opening a FIFO for reading blocks until some process opens it for writing, and that is what
    // makes this a wait for a client. A signal may interrupt the wait, so EINTR starts it again.
    do fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    return fd_ >= 0 ? qvx::cmn::winErr(kErrNone) : qvx::cmn::lastErr();
  }
  uint32_t disconnect() {
    if (fd_ < 0) return kErrInvalidHandle;
    ::close(fd_);
    // Marks the pipe as unconnected, so that connect() can open the same FIFO for the next client.
    fd_ = -1;
    return kErrNone;
  }
  uint32_t read(void* buffer, uint32_t size, uint32_t* count) {
    if (fd_ < 0) return kErrInvalidHandle;
    ssize_t got;
    do got = ::read(fd_, buffer, size);
    while (got < 0 && errno == EINTR);
    if (got < 0) return qvx::cmn::lastErr();
    // A count of 0 with kErrNone means that no writer has the FIFO open any more. Fewer bytes than
    // asked for is also a success.
    if (count) *count = static_cast<uint32_t>(got);
    return kErrNone;
  }
  uint32_t close() override {
    if (fd_ >= 0) disconnect();
    if (created_) {
      // Cleared before the removal, so a later close() cannot delete a FIFO that someone has since
      // made under the same name.
      created_ = false;
      qvx::os::removeFile(path_.c_str());
    }
    return kErrNone;
  }

 private:
  std::string path_;
  bool created_;  // this server made the FIFO and removes it
  int fd_ = -1;
};

bool isFifo(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

// The caller gets a handle with kErrNone and also with kErrAlreadyExists, and has to close it in
// both cases. Any other code leaves *mutex null.
QVX_API uint32_t QvxCreateMutex(void** mutex) {
  if (!mutex) return kErrInvalidParameter;
  auto handle = std::make_unique<MutexHandle>();
  uint32_t rc = handle->acquire();
  if (rc != kErrNone && rc != kErrAlreadyExists) {
    *mutex = nullptr;
    return rc;
  }
  *mutex = static_cast<qvx::cmn::OsHandle*>(handle.release());
  return rc;
}

QVX_API uint32_t QvxCloseMutex(void* mutex) {
  if (!qvx::cmn::handleAs<MutexHandle>(mutex)) return kErrInvalidHandle;
  return QvxCloseHandle(mutex);
}

QVX_API uint32_t QvxCloseHandle(void* handle) {
  auto* object = qvx::cmn::handleAs<qvx::cmn::OsHandle>(handle);
  if (!object) return kErrInvalidHandle;
  // close() runs before the delete because its result, such as a failed unlock, has to reach the
  // caller and a destructor cannot return one. The handle is gone afterwards whatever the code.
  uint32_t rc = object->close();
  delete object;
  return rc;
}

QVX_API uint32_t QvxCreateNPipe(const char* name, void** pipe, uint32_t, uint32_t) {
  if (!pipe) return kErrInvalidParameter;
  *pipe = nullptr;
  if (!name || !*name) return kErrInvalidParameter;
  if (int why = qvx::plat::prepareRuntimeFolder()) {
    // lastErr takes no argument, so the reason is passed to it through errno.
    errno = why;
    return qvx::cmn::lastErr();
  }
  std::string path = pipePath(name);
  bool created = mkfifo(path.c_str(), 0600) == 0;
  // A second instance of the same name shares the FIFO of the first.
  if (!created && !(errno == EEXIST && isFifo(path))) return qvx::cmn::lastErr();
  *pipe = static_cast<qvx::cmn::OsHandle*>(new PipeHandle(path, created));
  return kErrNone;
}

QVX_API uint16_t QvxConnectNamedPipe(void** pipe) {
  auto* handle = pipe ? qvx::cmn::handleAs<PipeHandle>(*pipe) : nullptr;
  return static_cast<uint16_t>(handle ? handle->connect() : qvx::cmn::winErr(kErrInvalidHandle));
}

QVX_API uint16_t QvxWaitNamedPipe(const char* name) {
  if (!name || !*name) return kErrInvalidParameter;
  // Looks for the FIFO every 20 milliseconds and returns once it exists, which does not yet mean
  // that the server has opened it.
  std::string path = pipePath(name);
  while (!isFifo(path)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return kErrNone;
}

QVX_API uint32_t QvxDisconnectNamedPipe(void* pipe) {
  auto* handle = qvx::cmn::handleAs<PipeHandle>(pipe);
  return handle ? handle->disconnect() : qvx::cmn::winErr(kErrInvalidHandle);
}

QVX_API uint32_t QvxReadFile(void* handle, void* buffer, uint32_t size, uint32_t* count) {
  if (count) *count = 0;
  if (!buffer && size > 0) return kErrInvalidParameter;
  auto* pipe = qvx::cmn::handleAs<PipeHandle>(handle);
  return pipe ? pipe->read(buffer, size, count) : qvx::cmn::winErr(kErrInvalidHandle);
}
