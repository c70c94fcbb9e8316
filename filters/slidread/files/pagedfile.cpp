// The paged file layer: one page of each file in memory, every page
// operation opening and closing the file again.
#include "qvx/slid/pagedfile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "defaultops.h"
#include "layerstate.h"
#include "qvx/filt/services.h"
#include "qvx/j7j.h"

namespace qvx::slid {
namespace {

struct PagedEntry {
  char* name = nullptr;  // our own copy; null marks a free entry
  int64_t size = 0;
  int64_t position = 0;
  int64_t pageStart = 0;
  int32_t pageSize = 0;
  int type = 0;
  bool pageChanged = false;
  unsigned char* page = nullptr;
  PagedFileOps ops;
};

struct PagedTable {
  uint64_t conversion = 0;  // the conversion whose tracked blocks these are
  PagedEntry* entries = nullptr;
  int32_t count = 0;
  ErrorCallback onError = nullptr;
  int32_t lastFailure = 0;  // the code of the latest failure
};

// The table of the running conversion: what an earlier conversion left is
// forgotten, as its blocks went with that conversion's end.
PagedTable& Table() {
  static PagedTable table;
  return ForThisConversion(table);
}

int32_t fail(int32_t code) {
  Table().lastFailure = code;
  if (Table().onError) Table().onError(code);
  return -1;
}

PagedEntry* entryOf(int32_t n) {
  PagedTable& t = Table();
  if (!t.entries || n < 0 || n >= t.count || !t.entries[n].name) return nullptr;
  return &t.entries[n];
}

void releaseEntry(PagedEntry& e) {
  filt::J7Jfree(e.page);
  filt::J7Jfree(e.name);
  e = PagedEntry{};
}

// Reads up to `count` bytes at `pos`; answers the bytes read or -1.
int32_t readAt(const PagedEntry& e, int64_t pos, unsigned char* buffer, int32_t count) {
  int32_t handle = e.ops.open(e.name, 1, 1);
  if (handle == -1) return -1;
  int32_t got = -1;
  if (e.ops.seek(handle, pos, 0) == pos) got = e.ops.read(handle, buffer, count);
  e.ops.close(handle);
  return got;
}

// Answers 0, or the code of the failure (not yet reported).
int32_t storePage(PagedEntry& e) {
  if (!e.pageChanged || e.type == kPagedReadOnly) return 0;
  int32_t length = static_cast<int32_t>(std::min<int64_t>(e.pageSize, e.size - e.pageStart));
  int32_t handle = e.ops.open(e.name, 3, 1);
  if (handle == -1) return J7J_INVALID_DATA;
  int32_t put = -1;
  if (e.ops.seek(handle, e.pageStart, 0) == e.pageStart) put = e.ops.write(handle, e.page, length);
  e.ops.close(handle);
  // A write that comes up short found the disk full.
  if (put >= 0 && put < length) return J7J_ERR_DISK_FULL;
  if (put != length) return J7J_INVALID_DATA;
  e.pageChanged = false;
  return 0;
}

int32_t writePageBack(PagedEntry& e) {
  int32_t code = storePage(e);
  return code == 0 ? 0 : fail(code);
}

// Makes the page start at `pos`; what the file doesn't hold reads as zeros.
int32_t loadPage(PagedEntry& e, int64_t pos) {
  if (writePageBack(e) != 0) return -1;
  int32_t got = readAt(e, pos, e.page, e.pageSize);
  if (got < 0) return fail(J7J_INVALID_DATA);
  std::memset(e.page + got, 0, static_cast<size_t>(e.pageSize - got));
  e.pageStart = pos;
  return 0;
}

bool inPage(const PagedEntry& e, int64_t pos, int32_t count) {
  return pos >= e.pageStart && pos + count <= e.pageStart + e.pageSize;
}

int32_t readPart(PagedEntry& e, unsigned char* buffer, int32_t count) {
  if (e.position + count > e.size) return fail(J7J_INVALID_DATA);
  if (!inPage(e, e.position, count) && loadPage(e, e.position) != 0) return -1;
  std::memcpy(buffer, e.page + (e.position - e.pageStart), static_cast<size_t>(count));
  e.position += count;
  return count;
}

int32_t writePart(PagedEntry& e, const unsigned char* buffer, int32_t count) {
  e.size = std::max(e.size, e.position + count);
  if (!inPage(e, e.position, count) && loadPage(e, e.position) != 0) return -1;
  std::memcpy(e.page + (e.position - e.pageStart), buffer, static_cast<size_t>(count));
  e.pageChanged = true;
  e.position += count;
  return count;
}

// Moves `count` bytes in pieces of at most a page; answers the bytes moved.
template <typename Part, typename Byte>
int32_t inPieces(PagedEntry& e, Byte* buffer, int32_t count, Part part) {
  int32_t done = 0;
  while (done < count) {
    int32_t piece = std::min(count - done, e.pageSize);
    if (part(e, buffer + done, piece) < 0) return done > 0 ? done : -1;
    done += piece;
  }
  return done;
}

int openMode(int type) {
  switch (type) {
    case kPagedReadOnly: return 1;
    case kPagedCreate: return 2;
    case kPagedReadWrite: return 3;
    default: return 0;
  }
}

// Takes the size of the file just opened and its first page.
int32_t readFirstPage(PagedEntry& e, int32_t handle) {
  int64_t size = e.ops.seek(handle, 0, 2);
  if (size < 0 || size > INT32_MAX) return J7J_INVALID_DATA;
  e.size = size;
  if (size == 0) return 0;
  if (e.ops.seek(handle, 0, 0) != 0) return J7J_INVALID_DATA;
  int32_t got = e.ops.read(handle, e.page, e.pageSize);
  if (got <= 0) return J7J_INVALID_DATA;
  std::memset(e.page + got, 0, static_cast<size_t>(e.pageSize - got));
  return 0;
}

}  // namespace

int32_t PagedFileInit(int32_t count, ErrorCallback onError) {
  PagedTable& t = Table();
  // A table set up before in this conversion is closed; one of an earlier
  // conversion is already gone.
  if (t.entries) PagedFileCloseAll();
  t.onError = onError;
  if (count <= 0) return fail(J7J_INVALID_DATA);
  void* room = filt::J7Jmalloc(sizeof(PagedEntry) * static_cast<size_t>(count));
  if (!room) return fail(J7J_ERR_MEMORY);
  t.entries = static_cast<PagedEntry*>(room);
  for (int32_t i = 0; i < count; ++i) new (&t.entries[i]) PagedEntry{};
  t.count = count;
  return 0;
}

int32_t PagedFileOpen(const char* name, int32_t pageSize, int type, const PagedFileOps* ops) {
  PagedTable& t = Table();
  int32_t n = 0;
  while (t.entries && n < t.count && t.entries[n].name) ++n;
  if (!t.entries || n == t.count || !name || pageSize <= 0 || openMode(type) == 0)
    return fail(J7J_INVALID_DATA);
  PagedEntry& e = t.entries[n];
  e.ops = CompleteOps(ops);
  if (type == kPagedReadOnly && e.ops.exists(name) != 0) return fail(J7J_INVALID_DATA);
  e.name = CopyText(name);
  e.page = static_cast<unsigned char*>(filt::J7Jmalloc(static_cast<size_t>(pageSize)));
  if (!e.name || !e.page) {
    releaseEntry(e);
    return fail(J7J_ERR_MEMORY);
  }
  e.pageSize = pageSize;
  e.type = type;
  std::memset(e.page, 0, static_cast<size_t>(pageSize));
  int32_t handle = e.ops.open(e.name, openMode(type), 1);
  if (handle == -1) {
    releaseEntry(e);
    return fail(J7J_INVALID_DATA);
  }
  int32_t code = readFirstPage(e, handle);
  e.ops.close(handle);
  if (code != 0) {
    releaseEntry(e);
    return fail(code);
  }
  return n;
}

int64_t PagedFileSize(int32_t n) {
  const PagedEntry* e = entryOf(n);
  return e ? e->size : fail(J7J_INVALID_DATA);
}

int64_t PagedFileTell(int32_t n) {
  const PagedEntry* e = entryOf(n);
  return e ? e->position : fail(J7J_INVALID_DATA);
}

int64_t PagedFileSeek(int32_t n, int64_t pos) {
  PagedEntry* e = entryOf(n);
  if (!e || pos < 0 || pos > e->size) return fail(J7J_INVALID_DATA);
  e->position = pos;
  return pos;
}

int32_t PagedFileRead(int32_t n, void* buffer, int32_t count) {
  PagedEntry* e = entryOf(n);
  if (!e || count < 0 || (!buffer && count > 0)) return fail(J7J_INVALID_DATA);
  return inPieces(*e, static_cast<unsigned char*>(buffer), count, readPart);
}

int32_t PagedFileWrite(int32_t n, const void* buffer, int32_t count) {
  PagedEntry* e = entryOf(n);
  if (!e || e->type == kPagedReadOnly || count < 0 || (!buffer && count > 0) ||
      e->position + count > INT32_MAX)
    return fail(J7J_INVALID_DATA);
  return inPieces(*e, static_cast<const unsigned char*>(buffer), count, writePart);
}

int32_t PagedFileFlush(int32_t n) {
  PagedEntry* e = entryOf(n);
  return e ? writePageBack(*e) : fail(J7J_INVALID_DATA);
}

int32_t PagedFileLoad(int32_t n, int64_t pos) {
  PagedEntry* e = entryOf(n);
  if (!e || pos < 0) return fail(J7J_INVALID_DATA);
  return loadPage(*e, pos);
}

int32_t PagedFileClose(int32_t n) {
  PagedEntry* e = entryOf(n);
  if (!e) return fail(J7J_INVALID_DATA);
  // The entry is freed before a failure is reported, which may end the conversion.
  int32_t code = storePage(*e);
  releaseEntry(*e);
  return code == 0 ? 0 : fail(code);
}

int32_t PagedFileLastFailure() { return Table().lastFailure; }

void PagedFileCloseAll() {
  PagedTable& t = Table();
  t.onError = nullptr;  // every entry is closed, whatever fails
  for (int32_t n = 0; t.entries && n < t.count; ++n)
    if (t.entries[n].name) PagedFileClose(n);
  filt::J7Jfree(t.entries);
  t = PagedTable{t.conversion};
}

}  // namespace qvx::slid
