// Where process-wide named objects (mutex lock files, pipes) live: the user's run-time folder or /tmp.
#include "qvx/runtimedir.h"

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

}  // namespace

std::string runtimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) return dir;
  return "/tmp";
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
