// The build's own work folder: made fresh, marked as running while the build lives, and the leftovers of dead builds swept.
#include "workfolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "qvx/os.h"

namespace bookbuild {
namespace {

namespace fs = std::filesystem;

constexpr char kFolderPrefix[] = "build-";
constexpr size_t kFolderNameSize = sizeof kFolderPrefix - 1 + 6;  // "build-" and mkdtemp's six
constexpr char kRunning[] = "running";
constexpr size_t kTempSuffixSize = 7;  // "." and the six of a temporary file beside the book

// A folder entry that is this user's own and of the given kind, the link
// itself looked at (a sweep follows no link).
bool ownEntry(const std::string& path, mode_t kind) {
  struct stat info {};
  return qvx::os::linkStatus(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == kind &&
         info.st_uid == ::geteuid();
}

// Everything under folder, then the folder: links are removed, never followed.
void removeTree(const std::string& folder) {
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().string());
  for (const std::string& name : names) {
    if (ownEntry(name, S_IFDIR))
      removeTree(name);
    else
      qvx::os::removeFile(name.c_str());
  }
  qvx::os::removeFolder(folder.c_str());
}

// The book a marker names (empty when the build had not named it yet).
std::string bookOf(int marker) {
  char text[4096];
  ssize_t got = ::pread(marker, text, sizeof text - 1, 0);
  return got > 0 ? std::string(text, static_cast<size_t>(got)) : std::string();
}

// The temporary files a replace leaves beside the book ("<book>.XXXXXX").
void removeTemporaryBooks(const std::string& book) {
  const fs::path path(book);
  const std::string prefix = path.filename().string() + ".";
  std::error_code error;
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(path.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + kTempSuffixSize - 1 && name.compare(0, prefix.size(), prefix) == 0)
      found.push_back(entry.path().string());
  }
  for (const std::string& file : found)
    if (ownEntry(file, S_IFREG)) qvx::os::removeFile(file.c_str());
}

struct DeadBuild {
  std::string folder, book;
  int marker;
};

}  // namespace

std::string WorkFolder::make(const std::string& root) {
  std::string pattern = (fs::path(root) / (std::string(kFolderPrefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return root + " (" + std::strerror(errno) + ")";
  // Locked under a name of its own first: a sweep takes "running" for a
  // dead build's only when its lock is free.
  std::string temporary = pattern + "/." + kRunning + "-XXXXXX";
  const std::string marker = pattern + "/" + kRunning;
  int fd = qvx::os::makeTempFile(temporary.data());
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      qvx::os::renameFile(temporary.c_str(), marker.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    if (fd >= 0) {
      qvx::os::removeFile(temporary.c_str());
      qvx::os::closeFile(fd);
    }
    qvx::os::removeFolder(pattern.c_str());
    return pattern + " (" + why + ")";
  }
  path_ = pattern;
  lock_ = fd;
  return {};
}

void WorkFolder::noteBook(const std::string& book) {
  if (lock_ >= 0) qvx::os::writeFile(lock_, book.data(), book.size());
}

bool WorkFolder::finish() {
  if (path_.empty()) return true;
  if (lock_ >= 0) {
    qvx::os::removeFile((path_ + "/" + kRunning).c_str());
    qvx::os::closeFile(lock_);
    lock_ = -1;
  }
  return qvx::os::removeFolder(path_.c_str()) == 0 || errno == ENOENT;
}

WorkFolder::~WorkFolder() {
  if (lock_ >= 0) finish();
}

void sweepDeadBuilds(const std::string& root) {
  std::error_code error;
  std::set<std::string> liveBooks;
  std::vector<DeadBuild> dead;
  for (const auto& entry : fs::directory_iterator(root, error)) {
    const std::string name = entry.path().filename().string();
    const std::string folder = entry.path().string();
    if (name.size() != kFolderNameSize || name.compare(0, sizeof kFolderPrefix - 1, kFolderPrefix) != 0 ||
        !ownEntry(folder, S_IFDIR))
      continue;
    const std::string marker = folder + "/" + kRunning;
    if (!ownEntry(marker, S_IFREG)) continue;  // kept on purpose, or not ours
    int fd = qvx::os::openFile(marker.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // its build runs
      liveBooks.insert(bookOf(fd));
      qvx::os::closeFile(fd);
      continue;
    }
    dead.push_back({folder, bookOf(fd), fd});
  }
  for (const DeadBuild& build : dead) {
    removeTree(build.folder);
    if (!build.book.empty() && liveBooks.count(build.book) == 0) removeTemporaryBooks(build.book);
    qvx::os::closeFile(build.marker);
  }
}

}  // namespace bookbuild
