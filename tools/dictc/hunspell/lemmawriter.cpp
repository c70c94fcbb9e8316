// Writing a lemma list and its counts as text, and files replaced only when complete.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "qvx/hunspell/lemmas.h"

namespace qvx::hunspell {

// Turns a lemma list into tab-separated text and puts bytes on disk through a temporary file.
// writeLemmaFile builds the whole text in memory with writeLemmaList and hands it to replaceFile,
// which creates, fills, syncs and closes the temporary file before renaming it; its failures end
// in failWrite, which throws. An entry without a category still gets its tab, so the forms begin
// in the third column.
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

// write may take fewer bytes than asked, so the loop goes on from `done`; a call interrupted by a
// signal is tried again.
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
  replaceFile(path, text.str());
}

void replaceFile(const std::string& path, const std::string& bytes) {
  // mkstemp fills in the X's in place, so `temp` then holds the real name for unlink and rename.
  // Being in the same folder keeps the rename within one file system.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) failWrite(path, "cannot create a temporary file beside it", errno);
  // mkstemp makes the file readable by its owner only, hence the fchmod. The bytes are synced
  // before the rename so that the new name does not reach the disk ahead of its contents.
  const bool written = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  // Taken before close, which may set errno itself.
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

void writeCounts(std::ostream& out, const std::string& language, const Counts& c) {
  out << language << ": " << c.stems << " stems, " << c.stemClasses << " stem classes, " << c.affixClasses
      << " affix classes, " << c.affixRules << " affix rules, " << c.distinctEndings << " distinct endings\n";
  out << language << ": " << c.forms << " forms of " << c.lemmas << " lemmas; left out: " << c.compoundOnlyForms
      << " compound-only forms, " << c.forbiddenForms << " forbidden forms\n";
  out << language << ": " << c.ignoredLines << " ignored directive lines";
  // The first directive opens the bracket and later ones follow a comma: " (KEY 1, REP 2)". With
  // no directives neither bracket is written.
  const char* separator = " (";
  for (const auto& [name, count] : c.ignoredByDirective) {
    out << separator << name << ' ' << count;
    separator = ", ";
  }
  out << (c.ignoredByDirective.empty() ? "" : ")") << '\n';
}

}  // namespace qvx::hunspell
