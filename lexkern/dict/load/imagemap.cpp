// Maps a dictionary's sections into its image behind the library's own bytes.
#include "dict/load/imagemap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "qvx/lexkern/status.h"
#include "qvx/os.h"

namespace qvx::lex {
namespace {

uint64_t pageSize() {
  static const uint64_t size = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

MappedImage mapImage(int fd, uint64_t ownBytes, uint64_t fileStart, uint64_t fileEnd, uint16_t& rc) {
  rc = kRcOk;
  MappedImage m;
  const uint64_t page = pageSize();
  // The file's bytes keep their place within a page, as a mapping must.
  const uint64_t from = fileStart / page * page;
  const uint64_t mappedAt = (ownBytes + page - 1) / page * page;
  const uint64_t size = mappedAt + (fileEnd - from);
  // The seam counts the image as the allocation and the read it replaces.
  if (os::callFails(os::Call::Allocation)) return rc = kRcDictNoMemory, m;
  if (os::callFails(os::Call::Read)) return rc = kRcFileError, m;
  void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return rc = kRcDictNoMemory, m;
  auto* image = static_cast<uint8_t*>(base);
  void* tail = ::mmap(image + mappedAt, fileEnd - from, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd,
                      static_cast<off_t>(from));
  if (tail == MAP_FAILED) {
    int err = errno;
    ::munmap(base, size);
    if (err == ENOMEM) rc = kRcDictNoMemory;  // else a file that maps not: read it
    return m;
  }
  m.image = image;
  m.size = size;
  m.mappedAt = mappedAt;
  m.fileStart = from;
  return m;
}

void unmapImage(uint8_t* image, size_t size) {
  if (image) ::munmap(image, size);
}

}  // namespace qvx::lex
