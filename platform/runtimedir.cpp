// Where process-wide named objects (mutex lock files, pipes) live: a folder of the user's own.
#include "qvx/runtimedir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qvx::plat {
namespace {

std::string safeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '.' || c == '_' || c == '-';
    out += keep ? c : '_';
  }
  // Never "." or "..": those would name folders.
  if (out.find_first_not_of('.') == std::string::npos) out.insert(0, "_");
  return out;
}

std::string envFolder(const char* variable) {
  const char* dir = std::getenv(variable);
  return dir != nullptr && *dir == '/' ? dir : std::string();
}

std::string tempRoot() {
  std::string root = envFolder("TMPDIR");
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root.empty() ? "/tmp" : root;
}

}  // namespace

std::string runtimeFolder() {
  std::string dir = envFolder("XDG_RUNTIME_DIR");
  if (!dir.empty()) return dir;
  // A fixed name in a shared folder would belong to whoever made it first:
  // each user gets a folder of their own, named by the user id.
  return tempRoot() + "/qvx-" + std::to_string(geteuid());
}

int prepareRuntimeFolder() {
  const std::string dir = runtimeFolder();
  // The session's folder is made by the system, not here; one this user
  // cannot write into is the reason a lock cannot be taken there.
  if (!envFolder("XDG_RUNTIME_DIR").empty()) return ::access(dir.c_str(), W_OK | X_OK) != 0 ? errno : 0;
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  // Whatever stands there must be the user's own folder that no one else
  // may write into: another user's folder, or a link to one, would let
  // them hold or replace every lock of this user.
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return EACCES;
  if ((info.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return errno;
  return 0;
}

std::string runtimeObjectPath(std::string_view name, std::string_view suffix) {
  return runtimeFolder() + "/qvx-" + safeName(name) + std::string(suffix);
}

std::string pipePath(std::string_view name) {
  size_t cut = name.find_last_of("\\/");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  return runtimeFolder() + "/qvx-pipe-" + safeName(name);
}

}  // namespace qvx::plat
