// File calls of the operating-system seam: each asks the test hook, then makes the real call.
#include <fcntl.h>
#include <unistd.h>

#include <stdio_ext.h>

#include <cerrno>
#include <cstdlib>

#include "heldfiles.h"
#include "qvx/os.h"
#include "streambuffer.h"

namespace qvx::os {
namespace {

// True (with errno set) when the hook fails this call.
bool injected(Call kind, int error = EIO) {
  if (!callFails(kind)) return false;
  errno = error;
  return true;
}

}  // namespace

int openFile(const char* path, int flags, mode_t mode) {
  if (injected(Call::Open)) return -1;
  // A descriptor needs a real file, so bytes held in memory for this path go to disk first.
  // writeOut also succeeds when nothing is held there, so false means the write failed.
  if (held::anyHeld() && !held::writeOut(path)) return -1;
  int fd;
  do fd = ::open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int makeTempFile(char* pathTemplate) {
  if (injected(Call::Open)) return -1;
  return ::mkostemp(pathTemplate, O_CLOEXEC);
}

// No retry on EINTR: Linux has released the descriptor by then, and a second close could hit one
// another thread just opened.
int closeFile(int fd) { return ::close(fd); }

ssize_t readFile(int fd, void* buffer, size_t size) {
  if (injected(Call::Read)) return -1;
  ssize_t got;
  do got = ::read(fd, buffer, size);
  while (got < 0 && errno == EINTR);
  return got;
}

ssize_t readFileAt(int fd, void* buffer, size_t size, off_t offset) {
  if (injected(Call::Read)) return -1;
  ssize_t got;
  do got = ::pread(fd, buffer, size, offset);
  while (got < 0 && errno == EINTR);
  return got;
}

bool writeFile(int fd, const void* data, size_t size) {
  if (injected(Call::Write, ENOSPC)) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // A write may take only part: if 4096 of 10000 bytes go out, the loop resumes at byte 4096
    // with 5904 left. A result of 0 counts as failure, so the loop cannot spin.
    ssize_t done = ::write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

int syncFile(int fd) { return ::fsync(fd); }

FILE* openStream(const char* path, const char* mode) {
  if (injected(Call::Open)) return nullptr;
  if (held::anyHeld()) {
    bool onDisk = true;
    FILE* stream = held::open(path, mode, &onDisk);
    // onDisk false means held::open settled the call. Its stream may still be null with errno set,
    // and withOwnBuffer passes null through.
    if (!onDisk) return withOwnBuffer(stream);
  }
  return withOwnBuffer(std::fopen(path, mode));
}

// The stream owns fd from here on; when this returns null, the caller still has to close it.
FILE* streamOf(int fd, const char* mode) { return withOwnBuffer(::fdopen(fd, mode)); }

size_t readStream(void* buffer, size_t size, FILE* stream) {
  if (injected(Call::Read)) return 0;
  return std::fread(buffer, 1, size, stream);
}

size_t writeStream(const void* data, size_t size, FILE* stream) {
  if (injected(Call::Write, ENOSPC)) return 0;
  return std::fwrite(data, 1, size, stream);
}

int flushStream(FILE* stream) {
  // Purging drops the buffered bytes, which a later closeStream would otherwise still write after
  // the reported failure.
  if (injected(Call::Write, ENOSPC)) {
    ::__fpurge(stream);
    return EOF;
  }
  return std::fflush(stream);
}

int closeStream(FILE* stream) { return closeWithBuffer(stream); }

int renameFile(const char* from, const char* to) {
  if (injected(Call::Rename)) return -1;
  if (held::anyHeld()) {
    // Written out before the target is dropped, so a failed write leaves the file held at the
    // target untouched.
    if (!held::writeOut(from)) return -1;
    held::remove(to);  // the file renamed there replaces it
  }
  return ::rename(from, to);
}

int removeFile(const char* path) {
  if (injected(Call::Remove)) return -1;
  // A file still in memory has nothing on disk to unlink. One that already moved to disk makes
  // held::remove return false, and unlink deletes it.
  if (held::anyHeld() && held::remove(path)) return 0;
  return ::unlink(path);
}

int removeFolder(const char* path) {
  if (injected(Call::Remove)) return -1;
  return ::rmdir(path);
}

int makeFolder(const char* path, mode_t mode) {
  if (injected(Call::MakeFolder)) return -1;
  return ::mkdir(path, mode);
}

int fileStatus(const char* path, struct stat* info) {
  if (held::anyHeld() && held::status(path, info)) return 0;
  return ::stat(path, info);
}

int linkStatus(const char* path, struct stat* info) {
  if (held::anyHeld() && held::status(path, info)) return 0;
  return ::lstat(path, info);
}

int fileAccess(const char* path, int how) {
  struct stat info;
  // A file in memory grants every kind of access; how is not looked at.
  if (held::anyHeld() && held::status(path, &info)) return 0;
  return ::access(path, how);
}

}  // namespace qvx::os
