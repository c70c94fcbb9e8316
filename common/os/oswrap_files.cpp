// File search, files and the environment.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "oswrap_handle.h"
#include "qvx/findfile.h"
#include "qvx/os.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/winerr.h"

namespace {

using namespace qvx::plat;

// Keeps a running search alive between QvxFindFirst and QvxFindClose. Its pointer goes out as an
// OsHandle* turned into void*, because handleAs turns it back into exactly that type before its
// dynamic_cast; converting straight from SearchHandle* would break this rule.
class SearchHandle : public qvx::cmn::OsHandle {
 public:
  explicit SearchHandle(std::unique_ptr<FileSearch> search) : search_(std::move(search)) {}
  FileSearch& search() { return *search_; }

 private:
  std::unique_ptr<FileSearch> search_;
};

// Clearing the whole entry first also supplies the NUL after the name, since strncpy is told to
// stop one byte before the end of the field and adds none when it fills that space.
void fillEntry(const FoundFile& found, QVXFINDDATA* entry) {
  std::memset(entry, 0, sizeof *entry);
  entry->dwFileAttributes =
      found.isDirectory ? QVX_FILE_ATTRIBUTE_DIRECTORY : QVX_FILE_ATTRIBUTE_NORMAL;
  entry->ullFileSize = found.size;
  // Linux names have at most 255 bytes; the field holds 259 and a NUL.
  std::strncpy(entry->cFileName, found.name.c_str(), sizeof entry->cFileName - 1);
}

// A larger entrySize passes, but only sizeof(QVXFINDDATA) bytes are ever written.
bool entryUsable(const QVXFINDDATA* entry, uint32_t entrySize) {
  return entry && entrySize >= sizeof(QVXFINDDATA);
}

void setCount(uint32_t* count, uint32_t value) {
  if (count) *count = value;
}

}  // namespace

QVX_API uint32_t QvxFindFirst(const char* pattern, void** search, QVXFINDDATA* entry,
                              uint32_t entrySize, uint32_t* count) {
  // The count is zeroed before any check, so a caller who looks only at the count sees 0 after
  // every failure.
  setCount(count, 0);
  if (!search) return kErrInvalidParameter;
  *search = nullptr;
  if (!pattern || !entryUsable(entry, entrySize)) return kErrInvalidParameter;
  // Owned here until the handle takes it over, so an early return also releases the search.
  std::unique_ptr<FileSearch> running;
  FoundFile found;
  int rc = findFirst(pattern, running, found);
  if (rc != kErrNone) return qvx::cmn::winErr(rc);
  fillEntry(found, entry);
  setCount(count, 1);
  *search = static_cast<qvx::cmn::OsHandle*>(new SearchHandle(std::move(running)));
  return kErrNone;
}

// Each call overwrites the entry with the next match. On an error, including the one that ends the
// search, the entry keeps its old contents and the handle stays open, so the caller still has to
// call QvxFindClose.
QVX_API uint32_t QvxFindNext(void* search, QVXFINDDATA* entry, uint32_t entrySize,
                             uint32_t* count) {
  setCount(count, 0);
  auto* handle = qvx::cmn::handleAs<SearchHandle>(search);
  if (!handle) return kErrInvalidHandle;
  if (!entryUsable(entry, entrySize)) return kErrInvalidParameter;
  FoundFile found;
  int rc = findNext(handle->search(), found);
  if (rc != kErrNone) return qvx::cmn::winErr(rc);
  fillEntry(found, entry);
  setCount(count, 1);
  return kErrNone;
}

QVX_API uint32_t QvxFindClose(void* search) {
  auto* handle = qvx::cmn::handleAs<SearchHandle>(search);
  if (!handle) return kErrInvalidHandle;
  delete handle;
  return kErrNone;
}

QVX_API uint32_t QvxDelete(const char* path) {
  if (!path) return kErrInvalidParameter;
  return qvx::os::removeFile(path) == 0 ? qvx::cmn::winErr(kErrNone) : qvx::cmn::lastErr();
}

// stat follows symbolic links, so a link to a directory gives 1. A null or missing path gives 0.
QVX_API int FileIsADirectory(const char* path) {
  struct stat st{};
  return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

QVX_API uint32_t QvxGetEnvironmentalVariable(const char* name, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 1;
  buffer[0] = '\0';
  const char* value = name ? std::getenv(name) : nullptr;
  if (!value || !*value) return 1;
  // The length must leave room for the NUL: with size 8, a value of 7 characters is copied as 8
  // bytes, while one of 8 characters returns 1 and leaves the buffer empty.
  size_t length = std::strlen(value);
  // A cut value would name another path or setting: treat it as not usable.
  if (length >= size) return 1;
  std::memcpy(buffer, value, length + 1);
  return 0;
}

QVX_API uint32_t QvxFRead(FILE* stream, void* buffer, uint32_t size, uint32_t* count) {
  size_t done = stream && buffer ? qvx::os::readStream(buffer, size, stream) : 0;
  // The count is set on a short read too, so the caller can still use the bytes that arrived
  // before the end of the file.
  setCount(count, static_cast<uint32_t>(done));
  return done == size ? 0 : 1;
}

QVX_API uint32_t QvxFWrite(FILE* stream, const void* data, uint32_t size, uint32_t* count) {
  size_t done = stream && data ? qvx::os::writeStream(data, size, stream) : 0;
  setCount(count, static_cast<uint32_t>(done));
  return done == size ? 0 : 1;
}
