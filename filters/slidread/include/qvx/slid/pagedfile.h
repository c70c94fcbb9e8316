// The paged file layer: byte-addressed access to a file through one page in
// memory and replaceable file operations, with no handle held between calls.
#pragma once
#include <cstdint>

namespace qvx::slid {

// Called with a filter result code (5 invalid request, 8 out of memory, 10 a
// page could not be written whole: the disk is full); may
// end the conversion. Without one, a failing operation just answers -1.
using ErrorCallback = void (*)(int32_t code);

// The file operations of one paged file; an absent one takes the default
// (the filter's OS layer). open answers a handle or -1; exists answers 0
// when the file exists.
struct PagedFileOps {
  int32_t (*open)(const char* name, int mode, int share) = nullptr;
  int32_t (*close)(int32_t handle) = nullptr;
  int32_t (*read)(int32_t handle, void* buffer, int32_t count) = nullptr;
  int32_t (*write)(int32_t handle, const void* buffer, int32_t count) = nullptr;
  int64_t (*seek)(int32_t handle, int64_t offset, int origin) = nullptr;
  int32_t (*exists)(const char* name) = nullptr;
};

// Open types.
constexpr int kPagedReadOnly = 1;
constexpr int kPagedCreate = 2;
constexpr int kPagedReadWrite = 3;

// Entry numbers index the table; -1 is a failure.
int32_t PagedFileInit(int32_t count, ErrorCallback onError);
int32_t PagedFileOpen(const char* name, int32_t pageSize, int type,
                      const PagedFileOps* ops = nullptr);
int64_t PagedFileSize(int32_t n);
int64_t PagedFileTell(int32_t n);
int64_t PagedFileSeek(int32_t n, int64_t pos);
int32_t PagedFileRead(int32_t n, void* buffer, int32_t count);
int32_t PagedFileWrite(int32_t n, const void* buffer, int32_t count);
int32_t PagedFileFlush(int32_t n);
int32_t PagedFileLoad(int32_t n, int64_t pos);
int32_t PagedFileClose(int32_t n);
void PagedFileCloseAll();
// The code of the latest failure of this conversion (0 when none).
int32_t PagedFileLastFailure();

}  // namespace qvx::slid
