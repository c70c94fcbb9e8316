// Work files held in the process's memory: a store of bytes per held path, and the streams over it.
#include "heldfiles.h"

#include <fcntl.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "qvx/os.h"

namespace qvx::os {
namespace {

// Bytes of one piece of a held file: below the size the heap maps on its
// own, so that pieces come from the heap (and its large pages) and go back
// to it when the file is removed.
constexpr size_t kPiece = 256 * 1024;

std::atomic<size_t> bytesInMemory{0};
std::atomic<int> heldPaths{0};
// Set when a held file went to disk for the limit: the document is too
// large for memory, and each later file would only be copied twice (to
// memory, then to disk). Files made at held paths go to disk until every
// path is released.
std::atomic<bool> limitReached{false};

// After a file went to disk for the limit: the heap gives the pages it
// freed back to the system, so that a large document's build does not keep
// them on top of its later phases' memory.
void returnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

bool writeAllAt(int fd, const unsigned char* bytes, size_t size, off_t at) {
  while (size > 0) {
    const ssize_t done = ::pwrite(fd, bytes, size, at);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    at += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

// The bytes of one held file: pieces in memory until the file goes to disk
// (past the limit, or for a call that needs it there), then the file at its
// path. Shared by the registry while the file is at its path and by every
// stream open on it; each call holds its lock.
class Store {
 public:
  Store(std::string path, ino_t id) : path_(std::move(path)), id_(id) { touch(); }
  ~Store() {
    bytesInMemory -= inMemory() ? size_ : 0;
    if (fd_ >= 0) ::close(fd_);
  }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  std::mutex lock;

  bool onDisk() const { return onDisk_.load(std::memory_order_acquire); }

  ssize_t read(off_t at, char* to, size_t size) {
    if (fd_ >= 0) return ::pread(fd_, to, size, at);
    if (static_cast<size_t>(at) >= size_) return 0;
    const size_t take = std::min(size, size_ - static_cast<size_t>(at));
    forPieces(static_cast<size_t>(at), take, [&](unsigned char* piece, size_t done, size_t length) {
      std::memcpy(to + done, piece, length);
    });
    return static_cast<ssize_t>(take);
  }

  bool write(off_t at, const char* from, size_t size) {
    touch();
    const size_t end = static_cast<size_t>(at) + size;
    if (fd_ < 0 && !makeRoom(end)) {
      if (!moveToDisk()) return false;
      limitReached.store(true);
      returnFreedMemory();
    }
    if (fd_ >= 0) return writeAllAt(fd_, reinterpret_cast<const unsigned char*>(from), size, at);
    if (static_cast<size_t>(at) > size_)  // a write past the end leaves zeros between, as a file does
      forPieces(size_, static_cast<size_t>(at) - size_,
                [](unsigned char* piece, size_t, size_t length) { std::memset(piece, 0, length); });
    forPieces(static_cast<size_t>(at), size, [&](unsigned char* piece, size_t done, size_t length) {
      std::memcpy(piece, from + done, length);
    });
    if (end > size_) {
      bytesInMemory += end - size_;
      size_ = end;
    }
    return true;
  }

  // Empties a file in memory, as an open that truncates does.
  void truncate() {
    touch();
    bytesInMemory -= size_;
    size_ = 0;
    pieces_.clear();
  }

  off_t end() const {
    struct stat info {};
    if (fd_ >= 0) return ::fstat(fd_, &info) == 0 ? info.st_size : -1;
    return static_cast<off_t>(size_);
  }

  void describe(struct stat* info) const {
    *info = {};
    info->st_dev = 0;  // no file system's: no file on disk is the same file
    info->st_ino = id_;
    info->st_mode = S_IFREG | 0600;
    info->st_nlink = 1;
    info->st_size = static_cast<off_t>(size_);
    info->st_blksize = kPiece;
    info->st_blocks = static_cast<blkcnt_t>((size_ + 511) / 512);
    info->st_atim = info->st_mtim = info->st_ctim = changed_;
  }

  // Writes the bytes to a file at the path and goes on there; the memory
  // goes back to the heap. False with errno set (the bytes stay in memory).
  bool moveToDisk() {
    if (fd_ >= 0) return true;
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool written = true;
    forPieces(0, size_, [&](unsigned char* piece, size_t done, size_t length) {
      written = written && writeAllAt(fd, piece, length, static_cast<off_t>(done));
    });
    if (!written) {
      const int error = errno;
      ::close(fd);
      ::unlink(path_.c_str());
      errno = error;
      return false;
    }
    fd_ = fd;
    bytesInMemory -= size_;
    pieces_.clear();
    onDisk_.store(true, std::memory_order_release);
    return true;
  }

 private:
  bool inMemory() const { return fd_ < 0; }

  void touch() { clock_gettime(CLOCK_REALTIME_COARSE, &changed_); }

  // Pieces enough for end bytes, within the limit of all held files.
  bool makeRoom(size_t end) {
    const size_t more = end > size_ ? end - size_ : 0;
    if (bytesInMemory.load() + more > kHeldBytesLimit) return false;
    while (pieces_.size() * kPiece < end) {
      unsigned char* piece = new (std::nothrow) unsigned char[kPiece];
      if (piece == nullptr) return false;
      pieces_.emplace_back(piece);
    }
    return true;
  }

  // Calls visit(piece bytes, bytes visited before, length) for the bytes
  // from at to at + size, piece by piece.
  template <typename Visit>
  void forPieces(size_t at, size_t size, Visit visit) {
    for (size_t done = 0; done < size;) {
      const size_t offset = (at + done) % kPiece;
      const size_t length = std::min(size - done, kPiece - offset);
      visit(pieces_[(at + done) / kPiece].get() + offset, done, length);
      done += length;
    }
  }

  std::string path_;
  ino_t id_;
  std::vector<std::unique_ptr<unsigned char[]>> pieces_;
  size_t size_ = 0;
  int fd_ = -1;
  std::atomic<bool> onDisk_{false};
  timespec changed_{};
};

// One stream's place in a held file.
struct Cursor {
  std::shared_ptr<Store> store;
  off_t at = 0;
};

ssize_t readCursor(void* cookie, char* to, size_t size) {
  Cursor& cursor = *static_cast<Cursor*>(cookie);
  std::lock_guard<std::mutex> hold(cursor.store->lock);
  const ssize_t got = cursor.store->read(cursor.at, to, size);
  if (got > 0) cursor.at += got;
  return got;
}

// The C library takes a short count as a failed write.
ssize_t writeCursor(void* cookie, const char* from, size_t size) {
  Cursor& cursor = *static_cast<Cursor*>(cookie);
  std::lock_guard<std::mutex> hold(cursor.store->lock);
  if (!cursor.store->write(cursor.at, from, size)) return 0;
  cursor.at += static_cast<off_t>(size);
  return static_cast<ssize_t>(size);
}

int seekCursor(void* cookie, off64_t* offset, int whence) {
  Cursor& cursor = *static_cast<Cursor*>(cookie);
  std::lock_guard<std::mutex> hold(cursor.store->lock);
  off_t base = 0;
  if (whence == SEEK_CUR) base = cursor.at;
  else if (whence == SEEK_END) base = cursor.store->end();
  else if (whence != SEEK_SET) base = -1;
  if (base < 0 || base + *offset < 0) {
    errno = EINVAL;
    return -1;
  }
  cursor.at = base + *offset;
  *offset = cursor.at;
  return 0;
}

int closeCursor(void* cookie) {
  delete static_cast<Cursor*>(cookie);
  return 0;
}

// The held paths, each with the file held there (null: none yet). Never
// destroyed: a stream may still be open when the process ends.
struct Registry {
  std::mutex lock;
  std::unordered_map<std::string, std::shared_ptr<Store>> files;
  ino_t lastId = 0;
};

Registry& registry() {
  static Registry* const made = new Registry;
  return *made;
}

// The file held in memory at path, or null. Called with the registry locked.
std::shared_ptr<Store>* inMemoryAt(Registry& r, const char* path) {
  auto at = r.files.find(path);
  if (at == r.files.end() || at->second == nullptr || at->second->onDisk()) return nullptr;
  return &at->second;
}

FILE* streamOver(const std::shared_ptr<Store>& store, char kind, bool update) {
  auto* cursor = new (std::nothrow) Cursor{store, 0};
  if (cursor == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  const char mode[] = {kind, update ? '+' : '\0', '\0'};
  FILE* stream = ::fopencookie(cursor, mode, {readCursor, writeCursor, seekCursor, closeCursor});
  if (stream == nullptr) delete cursor;
  return stream;
}

// A fresh or emptied held file at the path's slot. Called with the registry
// locked.
std::shared_ptr<Store> emptyFileAt(Registry& r, const std::string& path, std::shared_ptr<Store>& slot) {
  if (slot != nullptr && !slot->onDisk()) {
    std::lock_guard<std::mutex> hold(slot->lock);
    slot->truncate();
    return slot;
  }
  // What went to disk from here before is replaced, as a truncating open would.
  if (slot != nullptr) ::unlink(path.c_str());
  slot = std::make_shared<Store>(path, ++r.lastId);
  return slot;
}

}  // namespace

namespace held {

bool anyHeld() { return heldPaths.load(std::memory_order_relaxed) > 0; }

FILE* open(const char* path, const char* mode, bool* onDisk) {
  *onDisk = true;
  const char kind = mode[0];
  const bool update = std::strchr(mode, '+') != nullptr, exclusive = std::strchr(mode, 'x') != nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  auto at = r.files.find(path);
  if (at == r.files.end()) return nullptr;
  std::shared_ptr<Store> store;
  if (kind == 'w' && !exclusive && (inMemoryAt(r, path) != nullptr || !limitReached.load())) {
    try {
      store = emptyFileAt(r, at->first, at->second);
    } catch (const std::bad_alloc&) {
      *onDisk = false;
      errno = ENOMEM;
      return nullptr;
    }
  } else if (kind == 'r' && inMemoryAt(r, path) != nullptr) {
    store = at->second;
  } else {
    // Appending to a held file, or making one that must be new: on disk.
    if (std::shared_ptr<Store>* kept = inMemoryAt(r, path)) {
      std::lock_guard<std::mutex> holdStore((*kept)->lock);
      if (!(*kept)->moveToDisk()) *onDisk = false;
    }
    return nullptr;
  }
  *onDisk = false;
  return streamOver(store, kind, update);
}

bool status(const char* path, struct stat* info) {
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  std::shared_ptr<Store>* store = inMemoryAt(r, path);
  if (store == nullptr) return false;
  std::lock_guard<std::mutex> holdStore((*store)->lock);
  (*store)->describe(info);
  return true;
}

bool remove(const char* path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  auto at = r.files.find(path);
  if (at == r.files.end() || at->second == nullptr) return false;
  const bool inMemory = !at->second->onDisk();
  at->second.reset();
  return inMemory;
}

bool writeOut(const char* path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  std::shared_ptr<Store>* store = inMemoryAt(r, path);
  if (store == nullptr) return true;
  std::lock_guard<std::mutex> holdStore((*store)->lock);
  return (*store)->moveToDisk();
}

}  // namespace held

void holdInMemory(const char* path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  if (r.files.try_emplace(path).second) heldPaths.fetch_add(1);
}

bool stopHolding(const char* path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  auto at = r.files.find(path);
  if (at == r.files.end()) return true;
  bool kept = true;
  if (at->second != nullptr && !at->second->onDisk()) {
    std::lock_guard<std::mutex> holdStore(at->second->lock);
    kept = at->second->moveToDisk();
  }
  r.files.erase(at);
  if (heldPaths.fetch_sub(1) == 1) limitReached.store(false);
  return kept;
}

bool heldInMemory(const char* path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> hold(r.lock);
  return inMemoryAt(r, path) != nullptr;
}

size_t heldBytes() { return bytesInMemory.load(); }

}  // namespace qvx::os
