// The work book put at the book path: renamed there, or copied to a temporary file that is renamed.
#include "bookcopy.h"

#include <fcntl.h>

#include <cerrno>

#include "qvx/os.h"

namespace qvx::conv {

namespace {
// Copies every byte of in to out; 0 or an errno.
int copyBytes(int in, FILE* out) {
  char buffer[65536];
  for (;;) {
    ssize_t got = qvx::os::readFile(in, buffer, sizeof buffer);
    if (got < 0) return errno;
    if (got == 0) return 0;
    const auto size = static_cast<size_t>(got);
    if (qvx::os::writeStream(buffer, size, out) != size) return errno != 0 ? errno : EIO;
  }
}
}  // namespace

namespace {
// The book keeps the mode of the book it replaces; a new book is readable
// by everyone and writable by its owner.
constexpr mode_t kNewBookMode = 0644;
}  // namespace

int copyBookFile(const std::string& from, const std::string& to) {
  int in = qvx::os::openFile(from.c_str(), O_RDONLY);
  if (in < 0) return errno;
  int copyError = 0;
  const qvx::os::Replaced done = qvx::os::replaceFile(to.c_str(), kNewBookMode, [&](FILE* out) {
    copyError = copyBytes(in, out);
    return copyError == 0;
  });
  qvx::os::closeFile(in);
  if (done) return 0;
  return copyError != 0 ? copyError : done.error;
}

int moveBookFile(const std::string& from, const std::string& to) {
  const qvx::os::Replaced done = qvx::os::replaceFileWith(to.c_str(), from.c_str(), kNewBookMode);
  if (done) return 0;
  // Another file system: the bytes have to travel.
  if (done.failed == qvx::os::ReplaceStep::Rename && done.error == EXDEV) return copyBookFile(from, to);
  return done.error;
}

}  // namespace qvx::conv
