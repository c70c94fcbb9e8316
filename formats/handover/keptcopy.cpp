// Keeping and putting back the caller's target of a handed-over conversion.
#include "qvx/handover/keptcopy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "qvx/handover/mapping.h"
#include "qvx/os.h"
#include "qvx/path.h"

namespace qvx::handover {
namespace {

// The copy's first byte says what the rest is.
constexpr char kWasThere = '1';   // the target's bytes follow
constexpr char kWasAbsent = '0';  // no target: putting back removes the file
constexpr char kLeftAlone = '-';  // not a regular file: nothing to put back

constexpr size_t kPiece = 64 * 1024;

std::string reason() { return std::strerror(errno); }

bool copyInto(int from, int to) {
  char buffer[kPiece];
  for (;;) {
    ssize_t got = qvx::os::readFile(from, buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    if (!qvx::os::writeFile(to, buffer, static_cast<size_t>(got))) return false;
  }
}

// Writes the mark, then the bytes if there are some: a target holding "abc" becomes "1abc", a
// missing one just "0".
bool writeCopy(int copy, const std::string& target) {
  struct stat info {};
  if (qvx::os::fileStatus(target.c_str(), &info) != 0) {
    // Only ENOENT proves that there is no target. Another error noted as absent would make
    // PutTargetBack delete a file that exists.
    if (errno != ENOENT) return false;
    return qvx::os::writeFile(copy, &kWasAbsent, 1);
  }
  if (!S_ISREG(info.st_mode)) return qvx::os::writeFile(copy, &kLeftAlone, 1);
  int from = qvx::os::openFile(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return false;
  bool done = qvx::os::writeFile(copy, &kWasThere, 1) && copyInto(from, copy);
  qvx::os::closeFile(from);
  return done;
}

// Writes the copy's bytes (after its first) over the target, in one rename.
bool restoreBytes(int copy, const std::string& target) {
  return static_cast<bool>(qvx::os::replaceFile(target.c_str(), 0666, [copy](FILE* out) {
    char buffer[kPiece];
    for (;;) {
      ssize_t got = qvx::os::readFile(copy, buffer, sizeof buffer);
      if (got < 0) return false;
      if (got == 0) return true;
      // A short write counts as a failure, reported to replaceFile through the callback's false.
      if (qvx::os::writeStream(buffer, static_cast<size_t>(got), out) != static_cast<size_t>(got))
        return false;
    }
  }));
}

}  // namespace

std::string KeptCopyPath(const std::string& baseName) {
  return qvx::joinPath(TempFolder(), baseName + ".old");
}

bool KeepTarget(const std::string& baseName, const std::string& target, std::string& why) {
  const std::string path = KeptCopyPath(baseName);
  // O_EXCL makes this fail when a copy of the same base name exists, instead of overwriting it.
  int copy = qvx::os::openFile(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (copy < 0) {
    why = reason();
    return false;
  }
  bool kept = writeCopy(copy, target);
  // The reason is taken before closeFile and removeFile run, since either may change errno.
  if (!kept) why = reason();
  // A write error may show only at close, so the copy counts as kept only once that succeeded. An
  // earlier failure keeps its own reason.
  if (qvx::os::closeFile(copy) != 0 && kept) {
    kept = false;
    why = reason();
  }
  // A partial copy must not stay, or PutTargetBack would take it for the whole target.
  if (!kept) qvx::os::removeFile(path.c_str());
  return kept;
}

bool PutTargetBack(const std::string& baseName, const std::string& target) {
  const std::string path = KeptCopyPath(baseName);
  int copy = qvx::os::openFile(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (copy < 0) return false;
  char kind = 0;
  // Reading the mark moves the file position to the target's first byte, where restoreBytes
  // carries on. An empty copy yields no mark, and the target stays untouched.
  bool back = qvx::os::readFile(copy, &kind, 1) == 1;
  if (back && kind == kWasThere) back = restoreBytes(copy, target);
  // A target that is already gone is the wanted state, so ENOENT counts as success. With the mark
  // kLeftAlone neither branch runs and the answer is true.
  if (back && kind == kWasAbsent) back = qvx::os::removeFile(target.c_str()) == 0 || errno == ENOENT;
  qvx::os::closeFile(copy);
  qvx::os::removeFile(path.c_str());
  return back;
}

void DropKeptTarget(const std::string& baseName) {
  qvx::os::removeFile(KeptCopyPath(baseName).c_str());
}

}  // namespace qvx::handover
