// File services of the linguistic library over the POSIX descriptor calls.
#include "qvx/lexkern/fileserv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "lexalloc.h"
#include "qvx/lexkern/status.h"
#include "qvx/os.h"
#include "qvx/findfile.h"
#include "qvx/path.h"

namespace qvx::lex {
namespace {

// Anything that is not a directory counts as existing. A directory gives false and leaves err
// alone, since err is written only when stat fails; callers must therefore set it to 0 first.
bool exists(const std::string& path, int& err) {
  struct stat st{};
  if (stat(path.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
  err = errno;
  return false;
}

// The name as written, else the first entry of the folder equal to it
// without regard to case. Errors other than "not there" go to err.
bool locate(std::string_view dir, std::string_view name, std::string& found, int& err) {
  std::string exact = dir.empty() ? std::string(name) : joinPath(dir, name);
  int statErr = 0;
  if (exists(exact, statErr)) {
    found = exact;
    return true;
  }
  // A missing file or folder is the normal case and leaves err as it was. Any other failure is
  // only noted: the search by entry names still runs, and a match there wins over the error.
  if (statErr && statErr != ENOENT && statErr != ENOTDIR) err = statErr;
  std::vector<std::string> names;
  plat::folderNames(std::string(dir), name, plat::NameMatch::Name, names);
  for (const std::string& entry : names) {
    std::string candidate = dir.empty() ? entry : joinPath(dir, entry);
    if (exists(candidate, statErr)) {
      found = candidate;
      return true;
    }
  }
  return false;
}

uint16_t answerPath(const std::string& path, char* result, size_t resultSize) {
  // A path of 10 characters needs 11 bytes for its NUL. One that does not fit is never cut short:
  // the caller gets an empty string and kRcBadName.
  if (!result || path.size() + 1 > resultSize) {
    if (result && resultSize) result[0] = '\0';
    return kRcBadName;
  }
  std::memcpy(result, path.c_str(), path.size() + 1);
  return kRcOk;
}

uint16_t findPath(std::string_view name, char* result, size_t resultSize) {
  size_t slash = name.rfind('/');
  // The name must hold a slash, which NlpFindFile checks. For "a/b.dat" the folder is "a"; for
  // "/b.dat" the part before the slash is empty, which locate would take as no folder at all, so
  // the root is named outright.
  std::string_view dir = slash == 0 ? std::string_view("/") : name.substr(0, slash);
  std::string found;
  int err = 0;
  if (locate(dir, name.substr(slash + 1), found, err)) return answerPath(found, result, resultSize);
  return err ? kRcUnexpected : kRcNotFound;
}

uint16_t findOnPath(std::string_view searchPath, std::string_view name, char* result,
                    size_t resultSize) {
  // One err serves all the folders, so a folder that cannot be examined does not stop the search.
  // It changes the answer only when no later folder has the file.
  int err = 0;
  while (!searchPath.empty()) {
    size_t sep = searchPath.find(';');
    std::string_view dir = searchPath.substr(0, sep);
    searchPath = sep == std::string_view::npos ? std::string_view() : searchPath.substr(sep + 1);
    std::string found;
    // In "a;;b" the middle piece is empty and is passed over; handed to locate, it would mean the
    // bare name without a folder.
    if (!dir.empty() && locate(dir, name, found, err)) return answerPath(found, result, resultSize);
  }
  return err ? kRcUnexpected : kRcNotFound;
}

}  // namespace

uint16_t NlpFindFile(const char* searchPath, const char* name, char* result, size_t resultSize) {
  if (result && resultSize) result[0] = '\0';
  if (!name || !*name || (name[std::strlen(name) - 1] == '/')) return kRcBadName;
  std::string_view n(name);
  // A name with a slash is looked up just where it points, and the search path is ignored.
  if (n.find('/') != std::string_view::npos) return findPath(n, result, resultSize);
  if (!searchPath || !*searchPath) return kRcNotFound;
  return findOnPath(searchPath, n, result, resultSize);
}

int NlpFileOpen(const char* name, int /*mode*/, uint16_t* rc) {
  int fd = os::openFile(name, O_RDONLY);
  if (rc) *rc = fd < 0 ? NlpErrnoCode(errno) : kRcOk;
  return fd;
}

int NlpFileCreate(const char* name, int /*mode*/, uint16_t* rc) {
  // O_EXCL makes an existing file an error, reported as kRcExists, so this call cannot overwrite
  // or empty one.
  int fd = os::openFile(name, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (rc) *rc = fd < 0 ? NlpErrnoCode(errno) : kRcOk;
  return fd;
}

uint16_t NlpFileRead(int fd, void* buffer, size_t count, size_t* got) {
  auto* at = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  // A read may return fewer bytes than asked, so it repeats until count is reached or the file
  // ends. Reaching the end is still kRcOk: callers must compare got with count to notice a short
  // read.
  while (done < count) {
    ssize_t n = os::readFile(fd, at + done, count - done);
    if (n < 0) {
      if (got) *got = 0;
      return NlpErrnoCode(errno);
    }
    if (n == 0) break;  // end of file
    done += static_cast<size_t>(n);
  }
  if (got) *got = done;
  return kRcOk;
}

uint16_t NlpFileSeek(int fd, int64_t offset, int origin) {
  // Origin 1 counts from the current position and 2 from the end; every other value counts from
  // the start.
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  return ::lseek(fd, static_cast<off_t>(offset), whence) < 0 ? NlpErrnoCode(errno) : kRcOk;
}

uint16_t NlpFileWrite(int fd, const void* buffer, size_t count) {
  // Cleared so that an error left by some earlier call is not reported as the cause of this one.
  errno = 0;
  if (os::writeFile(fd, buffer, count)) return kRcOk;
  return NlpErrnoCode(errno != 0 ? errno : EIO);  // a write that took nothing leaves errno
}

uint16_t NlpFileClose(int fd) { return os::closeFile(fd) == 0 ? kRcOk : NlpErrnoCode(errno); }

uint16_t NlpReadBlocks(uint32_t blockCount, uint32_t firstBlock, void* buffer, uint32_t blockSize,
                       int fd, size_t* got) {
  // Set before reading, so a failure halfway reports 0 bytes even though part of the buffer may be
  // filled.
  if (got) *got = 0;
  // Read where the blocks stand, without a seek first: a search reads a
  // block at a time, a thousand of them in a book's build.
  const uint64_t offset = static_cast<uint64_t>(firstBlock) * blockSize;
  const size_t count = static_cast<size_t>(blockCount) * blockSize;
  auto* at = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = os::readFileAt(fd, at + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) return NlpErrnoCode(errno);
    // A short last block is no error here. nextDictBlock turns it into kRcFileError, while
    // readDictBlock accepts it and shortens its stream.
    if (n == 0) break;  // end of file
    done += static_cast<size_t>(n);
  }
  if (got) *got = done;
  return kRcOk;
}

void* NlpAlloc(void*, const char*, size_t size, uint16_t* rc) {
  // Refused here because lexCalloc would answer a zero size with a real block.
  if (size == 0) {
    if (rc) *rc = kRcZeroAllocation;
    return nullptr;
  }
  void* block = lexCalloc(size);
  if (rc) *rc = block ? kRcOk : kRcDictNoMemory;
  return block;
}

void NlpFreeBlock(void* block) { lexFree(block); }

uint16_t NlpErrnoCode(int err) {
  switch (err) {
    case ENOENT: return kRcNotFound;
    case EACCES: return kRcAccessDenied;
    case EEXIST: return kRcExists;
    case EMFILE: case ENFILE: return kRcTooManyFiles;
    default: return kRcFileError;
  }
}

}  // namespace qvx::lex
