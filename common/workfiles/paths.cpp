// Path splitting and trimming for display and for the settings.
#include "qvx/buildcmn/paths.h"

#include <cstring>

#include "pathsplit.h"
#include "qvx/buildcmn/oswrap.h"

namespace qvx::paths {

PathParts splitPath(std::string_view path) {
  std::string copy(path);
  if (!copy.empty() && copy.back() == '/') copy += '.';
  bool isFolder = FileIsADirectory(copy.c_str()) == 1;
  if (isFolder && copy.find('.') == std::string::npos) copy += "/.";
  if (copy.find('.') == std::string::npos) copy += '.';

  PathParts parts;
  size_t slash = copy.rfind('/');
  size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  parts.dir = copy.substr(0, nameAt);
  std::string file = copy.substr(nameAt);
  size_t point = file.rfind('.');
  if (point == std::string::npos) {
    parts.name = file;
  } else {
    parts.name = file.substr(0, point);
    parts.ext = file.substr(point);
  }
  if (parts.ext == ".") parts.ext.clear();
  if (isFolder) {
    parts.dir += parts.name + parts.ext;
    parts.name.clear();
    parts.ext.clear();
  }
  if (!parts.dir.empty() && parts.dir.back() != '/') parts.dir += '/';
  return parts;
}

std::string folderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace qvx::paths

using qvx::copyField;
using qvx::paths::PathParts;
using qvx::paths::splitPath;

namespace {
constexpr size_t kPartSize = 256;  // the split outputs' size
constexpr size_t kDriveSize = 3;
}  // namespace

void q7_splitpath(const char* path, char* drive, char* dir, char* name, char* ext) {
  PathParts parts = splitPath(path != nullptr ? path : "");
  copyField(drive, kDriveSize, parts.drive);
  copyField(dir, kPartSize, parts.dir);
  copyField(name, kPartSize, parts.name);
  copyField(ext, kPartSize, parts.ext);
}

void ExtractFilename(const char* path, char* dir, char* fileName) {
  PathParts parts = splitPath(path != nullptr ? path : "");
  std::string folder = parts.drive + parts.dir;
  if (parts.dir.size() > 1) folder.pop_back();
  copyField(dir, QVX_PATH_SIZE, folder);
  copyField(fileName, QVX_PATH_SIZE, parts.name + parts.ext);
}

// Keeps the first two folders and as much of the end as fits, joined by
// "...". Every length is checked before it is used, so a width smaller than
// the head gives no text rather than a negative length.
int AbbrevFileName(const char* pathText, char* out, int width) {
  if (pathText == nullptr || out == nullptr) return 0;
  std::string_view path(pathText);
  long w = width;
  long length = static_cast<long>(path.size());
  if (length < w) {
    std::memcpy(out, path.data(), path.size() + 1);
    return 1;
  }
  size_t first = path.find('/');
  size_t second = first == std::string_view::npos ? first : path.find('/', first + 1);
  if (second == std::string_view::npos) {
    out[0] = '\0';
    return 0;
  }
  long headLength = static_cast<long>(second) + 1;

  long keep = w - 1 - (headLength + 3);
  if (keep < 0) keep = 0;
  if (keep > length) keep = length;
  size_t tailAt = static_cast<size_t>(length - keep);
  size_t lastSlash = path.rfind('/');
  if (lastSlash < tailAt) tailAt = lastSlash;
  if (path[tailAt] != '/') tailAt = path.find('/', tailAt);
  if (tailAt == std::string_view::npos) {
    out[0] = '\0';
    return 0;
  }
  std::string_view tail = path.substr(tailAt);
  long tailLength = static_cast<long>(tail.size());
  if (headLength + tailLength - 4 > w) return 0;

  long frontLength = w - tailLength - 4;
  size_t cut = frontLength > 0
                   ? path.substr(0, static_cast<size_t>(frontLength)).rfind('/')
                   : std::string_view::npos;
  if (cut == std::string_view::npos) {
    out[0] = '\0';
    return 0;
  }
  std::string text(path.substr(0, cut + 1));
  text += "...";
  text += tail;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}

uint16_t RemoveSlash(char* path) {
  if (path == nullptr) return 1;
  PathParts parts = splitPath(path);
  if (parts.hasName()) return 0;
  if (parts.dir.empty()) return 1;
  if (parts.dir != "/") {
    // A bare root keeps its one slash.
    size_t end = std::strlen(path);
    while (end > 1 && path[end - 1] == '/') --end;
    path[end] = '\0';
  }
  return 0;
}

// An empty path stands for the current folder and stays empty (a slash
// would turn it into the root); a path already ending in "/" gets no second.
uint16_t AddSlash(char* path) {
  if (path == nullptr) return 0;
  size_t length = strnlen(path, QVX_PATH_SIZE);
  if (length == 0 || length >= QVX_PATH_SIZE - 1 || path[length - 1] == '/') return 0;
  PathParts parts = splitPath(path);
  if (parts.hasName() || parts.dir != "/") {
    path[length] = '/';
    path[length + 1] = '\0';
  }
  return 0;
}
