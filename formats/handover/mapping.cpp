// The backing file of the shared block and its mapping.
#include "qvx/handover/mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "qvx/handover/sharedblock.h"
#include "qvx/handover/uniquename.h"
#include "qvx/path.h"

namespace qvx::handover {
namespace {

constexpr int kCreateTries = 10;

// Rounds up by adding a page to the whole pages that fit: with 4096-byte pages 14708 / 4096 is 3,
// so 4 pages or 16384 bytes. Without a usable page size the bare block size serves.
size_t MappingSize() {
  long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) return kBlockSize;
  size_t pages = kBlockSize / static_cast<size_t>(page) + 1;
  return pages * static_cast<size_t>(page);
}

}  // namespace

std::string TempFolder() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = folder && *folder ? folder : "/tmp";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string BackingFilePath(const std::string& baseName) {
  return qvx::joinPath(TempFolder(), baseName + ".tmp");
}

Mapping::~Mapping() { close(); }

// Takes over `fd` only on success, after which close() closes it. On failure the members are
// unchanged and the caller still has to close it.
bool Mapping::map(int fd, size_t size) {
  void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (base == MAP_FAILED) return false;
  base_ = static_cast<unsigned char*>(base);
  size_ = size;
  fd_ = fd;
  return true;
}

bool Mapping::create(std::string* why) {
  close();
  auto failed = [why] {
    if (why) *why = std::strerror(errno);
    return false;
  };
  for (int i = 0; i < kCreateTries; ++i) {
    std::string name = MakeUniqueText();
    std::string path = BackingFilePath(name);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Only a taken name is worth another try with a new text; other errors end the creation at
      // once.
      if (errno == EEXIST) continue;
      return failed();
    }
    size_t size = MappingSize();
    // posix_fallocate gives the file its size in zero bytes and its blocks
    // on disk, so that a full disk shows here, not as a fault of the mapping.
    int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    // posix_fallocate returns its error instead of setting errno. These two can mean that the file
    // system doesn't support it, so ftruncate sets the size, without reserving blocks.
    if (error == EINVAL || error == EOPNOTSUPP)
      error = ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
    if (error != 0 || !map(fd, size)) {
      // `failed` reads errno, so a sizing error is copied there; after a failed mmap errno is
      // already set. The close and unlink come later because they could overwrite it.
      if (error != 0) errno = error;
      failed();
      ::close(fd);
      ::unlink(path.c_str());
      return false;
    }
    baseName_ = name;
    path_ = path;
    owner_ = true;
    return true;
  }
  errno = EEXIST;
  return failed();
}

bool Mapping::open(const std::string& baseName) {
  close();
  std::string path = BackingFilePath(baseName);
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Touching mapped pages beyond the end of the file raises SIGBUS, so a file shorter than the
  // block is refused before mapping.
  if (::fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(kBlockSize) ||
      !map(fd, static_cast<size_t>(info.st_size))) {
    ::close(fd);
    return false;
  }
  baseName_ = baseName;
  path_ = path;
  owner_ = false;
  return true;
}

void Mapping::removeFile() {
  // The path stays set, but ownership is given up so that close() doesn't unlink a second time.
  if (!path_.empty()) ::unlink(path_.c_str());
  owner_ = false;
}

void Mapping::close() {
  // munmap needs the size it was mapped with, and the unlink below needs the path, so the members
  // are reset last. That also makes a second close() harmless.
  if (base_) ::munmap(base_, size_);
  if (fd_ >= 0) ::close(fd_);
  if (owner_ && !path_.empty()) ::unlink(path_.c_str());
  base_ = nullptr;
  size_ = 0;
  fd_ = -1;
  owner_ = false;
  path_.clear();
  baseName_.clear();
}

}  // namespace qvx::handover
