// Work-file names and the probes of the build's folders.
#include "qvx/os.h"
#include "qvx/buildcmn/workfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bitset>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "instanceid.h"
#include "messages/msgtext.h"
#include "pathsplit.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/winerr.h"

using qvx::work::kInstanceCount;
using qvx::work::writeInstanceID;

namespace {

constexpr int kProbeAttempts = 100;         // fresh names tried before giving up
constexpr char kTempAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789$%'-_@{}~`!#()";
static_assert(sizeof kTempAlphabet - 1 == 50);

// The counter a file name holds as "BW" + six digits + nothing or ".ext"
// (what the search "BWnnnnnn.*" finds), case-insensitive; -1 for any other.
long instanceNumber(const char* name) {
  if (std::toupper(static_cast<unsigned char>(name[0])) != 'B' ||
      std::toupper(static_cast<unsigned char>(name[1])) != 'W')
    return -1;
  long value = 0;
  for (int i = 2; i < 8; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isdigit(c)) return -1;
    value = value * 10 + (c - '0');
  }
  return name[8] == '\0' || name[8] == '.' ? value : -1;
}

std::string workDirOf(const BUILDINFO& build) {
  if (build.pQ7Settings == nullptr || build.pQ7Settings->pQ7TmpSet == nullptr) return {};
  const char* dir = build.pQ7Settings->pQ7TmpSet->szWorkDir;
  return std::string(dir, strnlen(dir, sizeof build.pQ7Settings->pQ7TmpSet->szWorkDir));
}

// Marks the counters already used by names in the folder. False when the
// folder cannot be searched.
bool usedInstanceNumbers(const std::string& workDir, std::bitset<kInstanceCount>& used) {
  std::string pattern = qvx::joinPath(workDir, "BW*");
  void* search = nullptr;
  QVXFINDDATA entry{};
  uint32_t count = 1;
  uint32_t rc = QvxFindFirst(pattern.c_str(), &search, &entry, sizeof entry, &count);
  if (rc == qvx::plat::kErrFileNotFound) return true;
  if (rc != 0) return false;
  do {
    long value = instanceNumber(entry.cFileName);
    if (value >= 0 && value < static_cast<long>(kInstanceCount)) used.set(value);
    count = 1;
  } while (QvxFindNext(search, &entry, sizeof entry, &count) == 0 && count == 1);
  QvxFindClose(search);
  return true;
}

// Creates a file that must not exist yet and removes it again. 0, 80 when
// the name is taken (nothing was touched), 1 when it cannot be created, or
// the error of the removal.
uint16_t probeNewFile(const std::string& path) {
  int fd = qvx::os::openFile(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return errno == EEXIST ? qvx::plat::kErrFileExists : 1;
  qvx::os::closeFile(fd);
  return static_cast<uint16_t>(QvxDelete(path.c_str()));
}

uint16_t probeFolder(const std::string& folder) {
  for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
    char name[QVX_TEMP_NAME_SIZE];
    tempFileName(name);
    uint16_t rc = probeNewFile(qvx::joinPath(folder, name));
    if (rc != qvx::plat::kErrFileExists) return rc;
  }
  return 1;
}

}  // namespace

uint16_t GetNewInstanceID(char* baseName, BUILDINFO* build) {
  if (baseName == nullptr) return 1;
  writeInstanceID(baseName, 0);
  if (build == nullptr) return 1;
  std::bitset<kInstanceCount> used;
  if (!usedInstanceNumbers(workDirOf(*build), used)) return 1;
  return qvx::work::chooseInstanceID(baseName, [&](unsigned counter) { return used.test(counter); });
}

uint16_t tempFileName(char* name) {
  if (name == nullptr) return 8;
  std::string time = qvx::msg::decimal(std::time(nullptr));
  if (time.size() > 9) time.erase(0, time.size() - 9);  // its last nine digits
  size_t randomPlaces = 12 - time.size();
  for (size_t i = 0; i < randomPlaces; ++i)
    name[i] = kTempAlphabet[arc4random_uniform(50)];
  auto digit = time.rbegin();
  for (size_t i = randomPlaces; i < 12; ++i)
    name[i] = i == 8 ? '.' : *digit++;
  name[8] = '.';
  name[12] = '\0';
  return 0;
}

uint16_t verifyOutputDirectory(const char* path, int32_t useTempName) {
  if (path == nullptr) return 1;
  if (useTempName) return probeFolder(path);
  struct stat info {};
  if (qvx::os::fileStatus(path, &info) != 0) {
    uint16_t rc = probeNewFile(path);
    if (rc != qvx::plat::kErrFileExists) return rc;
    if (qvx::os::fileStatus(path, &info) != 0) return 1;
  }
  // An existing book is never opened for writing here: the finished book
  // replaces it by a rename, so what must be writable is its folder. A
  // device, a pipe or a socket is no book: the rename would put a file in
  // its place (as root, in place of /dev/null).
  if (!S_ISREG(info.st_mode) || qvx::os::fileAccess(path, W_OK) != 0) return 1;
  return probeFolder(qvx::paths::folderOf(path));
}

int32_t QvxIsRegularOrAbsent(const char* path) {
  struct stat info {};
  if (path == nullptr) return 0;
  if (qvx::os::fileStatus(path, &info) != 0) return errno == ENOENT ? 1 : 0;
  return S_ISREG(info.st_mode) ? 1 : 0;
}

int32_t QvxSameFile(const char* first, const char* second) {
  struct stat a {}, b {};
  if (first == nullptr || second == nullptr || *first == '\0' || *second == '\0') return 0;
  if (qvx::os::fileStatus(first, &a) != 0 || qvx::os::fileStatus(second, &b) != 0) return 0;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

uint16_t CheckForFileExist(const char* path) {
  struct stat info {};
  if (path == nullptr || qvx::os::fileStatus(path, &info) != 0) return 1;
  return S_ISREG(info.st_mode) ? 0 : 1;
}

uint16_t q7DosOpen(const char* path) {
  if (path == nullptr) return qvx::plat::kErrFileNotFound;
  FILE* file = qvx::os::openStream(path, "r+");
  if (file == nullptr) {
    int error = errno == ENOENT ? qvx::plat::kErrFileNotFound : qvx::plat::winErrorFromErrno(errno);
    return static_cast<uint16_t>(error);
  }
  qvx::os::closeStream(file);
  return 0;
}
