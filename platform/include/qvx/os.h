// The one operating-system seam of the stages: file calls and a test hook that makes the N-th call of a kind fail.
//
// Every file a stage opens, reads, writes, renames, removes or creates goes
// through these calls rather than straight to the C library, so that a test
// can make one of them fail and show that the stage reports it once, cleans
// up and leaves an existing book as it was. They answer as the POSIX and
// stdio calls they wrap do (-1, null or a short count, with errno set).
//
// Test hook (process-wide, one library holds it: libqvxos.so):
//   qvx::os::failCall(qvx::os::Call::Write, 3);  // the 3rd write from now fails
//   ... run the stage ...
//   qvx::os::clearFaults();                      // disarms, zeroes the counts
// An injected failure sets errno to EIO (ENOSPC for a write, ENOMEM for an
// allocation) and fails that one call only; the calls after it succeed.
// callsMade(kind) tells how many calls of a kind ran since the last
// clearFaults(), so a test can step N over every call a stage makes.
// Allocations count through the memory service (BMS_Malloc and its kin) and
// the heap wrappers of the common services (_Q7Malloc and its kin):
// they ask callFails(Call::Allocation) before they allocate.
// Counting starts with the first failCall() or clearFaults(): a process
// that never uses the hook pays one relaxed load per call.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <functional>

#include "qvx/export.h"

namespace qvx::os {

// Kinds of call the hook counts and can fail.
enum class Call : int {
  Open,        // open, mkstemp, fopen
  Read,        // read, fread
  Write,       // write, fwrite, fflush
  Rename,      // rename
  Remove,      // unlink, rmdir
  MakeFolder,  // mkdir
  Allocation,  // the memory service and the heap wrappers
};
inline constexpr int kCallKinds = 7;

// ---- the test hook ----------------------------------------------------------------
// Arms the hook: the n-th call of kind from now on (1 = the next) fails.
QVX_VISIBLE void failCall(Call kind, unsigned long n);
// Disarms every kind and zeroes the counts.
QVX_VISIBLE void clearFaults();
// Calls of kind made since the last clearFaults().
QVX_VISIBLE unsigned long callsMade(Call kind);
namespace hook {
// True once a test has used the hook; until then no call is counted.
QVX_VISIBLE extern std::atomic<bool> inUse;
// Counts one call of kind; true when it is the armed one.
QVX_VISIBLE bool countCall(Call kind);
}  // namespace hook

// Counts one call of kind; true when the hook says this one fails. For
// layers that make the call themselves (the memory service). Inline: every
// file call and allocation asks it.
inline bool callFails(Call kind) {
  return hook::inUse.load(std::memory_order_relaxed) && hook::countCall(kind);
}

// ---- files ----------------------------------------------------------------------------
QVX_VISIBLE int openFile(const char* path, int flags, mode_t mode = 0);
// mkstemp: pathTemplate ends in "XXXXXX", which the call replaces.
QVX_VISIBLE int makeTempFile(char* pathTemplate);
QVX_VISIBLE int closeFile(int fd);
QVX_VISIBLE ssize_t readFile(int fd, void* buffer, size_t size);
// pread: size bytes from offset, the file's position left as it stands (a
// read at a place costs one call, not a seek and a read).
QVX_VISIBLE ssize_t readFileAt(int fd, void* buffer, size_t size, off_t offset);
// Writes all size bytes (resuming after short writes): true when done.
QVX_VISIBLE bool writeFile(int fd, const void* data, size_t size);
QVX_VISIBLE int syncFile(int fd);

QVX_VISIBLE FILE* openStream(const char* path, const char* mode);
// fdopen: the stream takes over fd only when it is made.
QVX_VISIBLE FILE* streamOf(int fd, const char* mode);
QVX_VISIBLE size_t readStream(void* buffer, size_t size, FILE* stream);
QVX_VISIBLE size_t writeStream(const void* data, size_t size, FILE* stream);
// fflush, counted as a write: the buffered bytes reach the file here, so a
// full disk shows here. An injected failure drops them, as a failed write
// would, so that a caller that ignores the answer loses them.
QVX_VISIBLE int flushStream(FILE* stream);
QVX_VISIBLE int closeStream(FILE* stream);

QVX_VISIBLE int renameFile(const char* from, const char* to);
QVX_VISIBLE int removeFile(const char* path);    // unlink
QVX_VISIBLE int removeFolder(const char* path);  // rmdir
QVX_VISIBLE int makeFolder(const char* path, mode_t mode);

// Looks only (never fails by the hook): stat, lstat and access.
QVX_VISIBLE int fileStatus(const char* path, struct stat* info);
// The link itself, not what it points to: a clean-up removes no file
// through a link.
QVX_VISIBLE int linkStatus(const char* path, struct stat* info);
QVX_VISIBLE int fileAccess(const char* path, int how);

// ---- work files held in memory ------------------------------------------------------
// A work file that the process writes and reads back itself need not pass
// through the file system: on a virtual machine its pages cost more there
// (allocation, the file system's bookkeeping, freeing them at the unlink)
// than the copying. Once a path is held, a file made there by openStream
// in a mode that creates or empties it ("w", "w+") lives in the process's
// memory: openStream reads it ("r", "r+"), fileStatus, linkStatus and
// fileAccess see it, removeFile removes it, all as they would on disk, with
// the same counts for the test hook. A call that needs the file on disk
// (openFile, renameFile, an appending or exclusive openStream) first writes
// it out to its path, and so does a write that takes the bytes of all held
// files past kHeldBytesLimit: the file goes on on disk, its memory goes back
// to the system, and files made at held paths after it go to disk too (the
// document is too large to gain from memory) until every path is released.
// Other processes and folder listings do not see a held file.
inline constexpr size_t kHeldBytesLimit = 12u << 20;
QVX_VISIBLE void holdInMemory(const char* path);
// Ends the holding of path; a file held there is written out to the path
// first (false, with errno set, when that failed and the file is lost).
QVX_VISIBLE bool stopHolding(const char* path);
// True while a file held in memory is at path.
QVX_VISIBLE bool heldInMemory(const char* path);
// Bytes of all files held in memory.
QVX_VISIBLE size_t heldBytes();

// ---- replacing a file whole --------------------------------------------------------
// The step of replaceFile that failed.
enum class ReplaceStep { None, Create, Write, Close, Rename };
struct Replaced {
  ReplaceStep failed = ReplaceStep::None;
  int error = 0;  // errno of the failed step (EIO when the writer said no)
  explicit operator bool() const { return failed == ReplaceStep::None; }
};
// Replaces path by what write puts into the stream it is given: a
// temporary file in path's folder (so that the rename stays in one file
// system) is written, flushed, synced and closed, then renamed over path,
// and the folder is synced. Until the rename path stays as it was; on any
// failure the temporary file is removed. The new file keeps the mode of
// the file it replaces; a new path gets newMode under the process's umask.
// write answers false when it failed.
QVX_VISIBLE Replaced replaceFile(const char* path, mode_t newMode,
                                 const std::function<bool(FILE*)>& write);
// Replaces path by the finished, closed file `from`, which must lie in
// path's file system: synced, given the mode replaceFile would give, renamed
// over path; the folder synced. On failure path is as it was and `from`
// stays (a rename across file systems fails with EXDEV).
QVX_VISIBLE Replaced replaceFileWith(const char* path, const char* from, mode_t newMode);

}  // namespace qvx::os
