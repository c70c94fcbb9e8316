// The copy of the work book to the book path: temporary file and rename.
#include "bookcopy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "qvx/os.h"

namespace qvx::conv {

namespace {
// The mode of the book it replaces; a new book is readable by everyone and
// writable by its owner (the temporary file itself starts as 0600).
mode_t modeFor(const std::string& path) {
  struct stat st {};
  if (qvx::os::fileStatus(path.c_str(), &st) == 0) return st.st_mode & 07777;
  return 0644;
}

// Copies every byte of in to out; 0 or an errno.
int copyBytes(int in, int out) {
  char buffer[65536];
  for (;;) {
    ssize_t got = qvx::os::readFile(in, buffer, sizeof buffer);
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (!qvx::os::writeFile(out, buffer, static_cast<size_t>(got))) return errno != 0 ? errno : EIO;
  }
}
}  // namespace

int copyBookFile(const std::string& from, const std::string& to) {
  int in = qvx::os::openFile(from.c_str(), O_RDONLY);
  if (in < 0) return errno;
  std::string tmp = to + ".XXXXXX";
  int out = qvx::os::makeTempFile(tmp.data());
  if (out < 0) {
    int error = errno;
    qvx::os::closeFile(in);
    return error;
  }
  ::fchmod(out, modeFor(to));
  int error = copyBytes(in, out);
  if (error == 0 && qvx::os::syncFile(out) != 0) error = errno;
  qvx::os::closeFile(in);
  if (qvx::os::closeFile(out) != 0 && error == 0) error = errno;
  if (error == 0 && qvx::os::renameFile(tmp.c_str(), to.c_str()) != 0) error = errno;
  if (error != 0) qvx::os::removeFile(tmp.c_str());
  return error;
}

}  // namespace qvx::conv
