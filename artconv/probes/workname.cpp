// Fresh work file names drawn from the temporary name service.
#include "workname.h"

#include <fcntl.h>

#include <cerrno>

#include "qvx/os.h"
#include "qvx/buildcmn/workfiles.h"
#include "qvx/path.h"

namespace qvx::artconv {
namespace {

// Names drawn before giving up: a clash is rare, a folder full of them is not
// worth more.
constexpr int kAttempts = 64;

std::string workFolder(const bldginit& block) {
  return block.szWorkDir != nullptr ? block.szWorkDir : ".";
}

}  // namespace

FILE* createExclusive(const std::string& path) {
  const int fd = qvx::os::openFile(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return nullptr;
  FILE* stream = qvx::os::streamOf(fd, "wb+");
  if (stream == nullptr) {
    qvx::os::closeFile(fd);
    qvx::os::removeFile(path.c_str());
  }
  return stream;
}

FILE* createWorkFile(const bldginit& block, const char* extension, std::string& base) {
  const std::string folder = workFolder(block);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char name[QVX_TEMP_NAME_SIZE];
    tempFileName(name);
    base = joinPath(folder, std::string_view(name, 8));
    errno = 0;
    if (FILE* stream = createExclusive(base + extension)) return stream;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

}  // namespace qvx::artconv
