// Replacing a file whole: a temporary file beside it (written here, or a finished one), synced and renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "qvx/os.h"

namespace qvx::os {
namespace {

// The process's umask, read without changing it (umask() would change it
// for every thread for a moment).
mode_t currentUmask() {
  FILE* status = std::fopen("/proc/self/status", "re");
  unsigned mask = 022;
  char line[128];
  while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
  if (status != nullptr) std::fclose(status);
  return static_cast<mode_t>(mask);
}

mode_t modeFor(const char* path, mode_t newMode) {
  struct stat st {};
  if (::stat(path, &st) == 0) return st.st_mode & 07777;
  return newMode & ~currentUmask() & 07777;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename reaches the disk with its folder. Nothing to report when it
// does not: the file is in place.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int errnoOr(int fallback) { return errno != 0 ? errno : fallback; }

// Writes, flushes, syncs and closes the stream; the first failure.
Replaced fill(FILE* stream, const std::function<bool(FILE*)>& write) {
  Replaced r;
  errno = 0;
  if (!write(stream)) r = {ReplaceStep::Write, errnoOr(EIO)};
  else if (flushStream(stream) != 0 || syncFile(::fileno(stream)) != 0)
    r = {ReplaceStep::Write, errnoOr(EIO)};
  errno = 0;
  if (closeStream(stream) != 0 && r) r = {ReplaceStep::Close, errnoOr(EIO)};
  return r;
}

}  // namespace

Replaced replaceFile(const char* path, mode_t newMode, const std::function<bool(FILE*)>& write) {
  const std::string target(path);
  std::string temporary = target + ".XXXXXX";
  const mode_t mode = modeFor(path, newMode);
  const int fd = makeTempFile(temporary.data());
  if (fd < 0) return {ReplaceStep::Create, errnoOr(EIO)};
  ::fchmod(fd, mode);  // mkstemp made it 0600
  FILE* stream = streamOf(fd, "wb");
  Replaced r;
  if (stream == nullptr) {
    r = {ReplaceStep::Create, errnoOr(EIO)};
    closeFile(fd);
  } else {
    r = fill(stream, write);
  }
  if (r && renameFile(temporary.c_str(), path) != 0) r = {ReplaceStep::Rename, errnoOr(EIO)};
  if (!r) {
    const int error = errno;
    removeFile(temporary.c_str());  // the file at path stays as it was
    errno = error;
    return r;
  }
  syncFolder(folderOf(target));
  return r;
}

Replaced replaceFileWith(const char* path, const char* from, mode_t newMode) {
  const mode_t mode = modeFor(path, newMode);
  const int fd = openFile(from, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {ReplaceStep::Create, errnoOr(EIO)};
  Replaced r;
  errno = 0;
  // Its bytes reach the disk before its name does: a crash leaves the old file or the whole new one.
  if (::fchmod(fd, mode) != 0 || syncFile(fd) != 0) r = {ReplaceStep::Write, errnoOr(EIO)};
  closeFile(fd);
  if (r && renameFile(from, path) != 0) r = {ReplaceStep::Rename, errnoOr(EIO)};
  if (r) syncFolder(folderOf(path));
  return r;
}

}  // namespace qvx::os
