// The counting file-operation table of the compound reader's tests.
#include "countingfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace qvx::slid::test {
namespace {

// Implements a file-operation table on POSIX calls while recording what is done through it.
// Opening a file enters its name under the returned value, reads and writes look the name up to
// tell the watched file from the others, and closing removes it. The counts and the write fault
// live in one shared record that WatchFile resets, so it has to be called before the run being
// measured and before a fault is set.
std::map<intptr_t, std::string>& names() {
  static std::map<intptr_t, std::string> open;
  return open;
}

int flagsOf(int32_t mode) {
  switch (mode) {
    case 1: return O_RDONLY;
    case 2: return O_RDWR | O_CREAT | O_TRUNC;
    case 3:
    case 4: return O_RDWR | O_CREAT;
    case 5: return O_RDWR | O_CREAT | O_EXCL;
    default: return -1;
  }
}

// Values are descriptors plus one: 0 means a failure to the kernel.
intptr_t countOpen(const char* name, int32_t mode, int32_t) {
  int flags = flagsOf(mode);
  if (flags == -1) return 0;
  int fd = ::open(name, flags | O_CLOEXEC, 0666);
  if (fd < 0) return 0;
  // Mode 4 differs from 3 only in this starting position; later seeks can still move writes away
  // from the end.
  if (mode == 4) ::lseek(fd, 0, SEEK_END);
  if (name != Counts().watched) ++Counts().otherFilesOpened;
  names()[fd + 1] = name;
  return fd + 1;
}

int32_t countRead(intptr_t file, void* buffer, int32_t count) {
  // Counts calls, not bytes, and counts them before the read, so a failed read or one at the end
  // is included.
  if (names()[file] == Counts().watched) ++Counts().watchedReads;
  ssize_t got = ::read(static_cast<int>(file - 1), buffer, static_cast<size_t>(count));
  return got < 0 ? -1 : static_cast<int32_t>(got);
}

int32_t countWrite(intptr_t file, const void* buffer, int32_t count) {
  FileCounts& c = Counts();
  // Both faults answer before the descriptor is touched, so the file keeps its content, and they
  // apply to whichever file is written.
  if (c.writeFault == WriteFault::Fails) return -1;
  if (c.writeFault == WriteFault::WritesNothing) return 0;
  int fd = static_cast<int>(file - 1);
  ssize_t put = ::write(fd, buffer, static_cast<size_t>(count));
  if (put < 0) return -1;
  if (names()[file] != c.watched) {
    // The position after the write is where it ended: 512 bytes written at 1024 give 1536.
    // Rewriting an earlier part does not lower the maximum.
    int64_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end > c.otherLargest) c.otherLargest = end;
  }
  return static_cast<int32_t>(put);
}

int32_t countClose(intptr_t file) {
  names().erase(file);
  return ::close(static_cast<int>(file - 1));
}

int64_t countSeek(intptr_t file, int64_t offset, int32_t origin) {
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin < 0 || origin > 2) return -1;
  return ::lseek(static_cast<int>(file - 1), offset, whence[origin]);
}

int32_t countDelete(const char* name) { return ::unlink(name) == 0 ? 0 : -1; }

int64_t countSize(const char* name) {
  // A missing file and an empty one both give 0.
  struct stat info {};
  return ::stat(name, &info) == 0 ? info.st_size : 0;
}

int32_t countExists(const char* name, int32_t) {
  struct stat info {};
  return ::stat(name, &info) == 0 ? 0 : -1;
}

}  // namespace

FileCounts& Counts() {
  static FileCounts counts;
  return counts;
}

void WatchFile(const std::string& path) {
  Counts() = FileCounts{};
  Counts().watched = path;
}

const J7JIfsProc* CountingTable() {
  // The casts hide the signatures, so the compiler cannot notice two entries in the wrong order.
  // The table is static because callers keep only a pointer to it.
  static const J7JIfsProc table[J7J_IFS_SLOTS + 1] = {
      reinterpret_cast<J7JIfsProc>(countOpen),   reinterpret_cast<J7JIfsProc>(countRead),
      reinterpret_cast<J7JIfsProc>(countWrite),  reinterpret_cast<J7JIfsProc>(countClose),
      reinterpret_cast<J7JIfsProc>(countSeek),   reinterpret_cast<J7JIfsProc>(countDelete),
      reinterpret_cast<J7JIfsProc>(countSize),   reinterpret_cast<J7JIfsProc>(countExists),
      nullptr};
  return table;
}

}  // namespace qvx::slid::test
