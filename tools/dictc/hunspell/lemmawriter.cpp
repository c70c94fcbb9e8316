// Writing a lemma list as text, to a stream or to a file replaced only when complete.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "qvx/hunspell/lemmas.h"

namespace qvx::hunspell {

void writeLemmaList(const LemmaList& list, std::ostream& out) {
  for (const LemmaEntry& entry : list.entries) {
    out << entry.lemma << '\t' << entry.category;
    for (const std::string& form : entry.forms) out << '\t' << form;
    out << '\n';
  }
}

namespace {

[[noreturn]] void failWrite(const std::string& path, const std::string& what, int error) {
  throw std::runtime_error(path + ": " + what + ": " + std::strerror(error));
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void writeLemmaFile(const LemmaList& list, const std::string& path) {
  std::ostringstream text;
  writeLemmaList(list, text);
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) failWrite(path, "cannot create a temporary file beside it", errno);
  const bool written = ::fchmod(fd, 0644) == 0 && writeAll(fd, text.str()) && ::fsync(fd) == 0;
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(temp.c_str());
    failWrite(path, "cannot write the temporary file", written ? errno : writeError);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    failWrite(path, "cannot replace the file", error);
  }
}

}  // namespace qvx::hunspell
