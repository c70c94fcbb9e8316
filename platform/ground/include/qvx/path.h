// Joining a folder and a name: the one way every stage builds a path.
#pragma once
#include <string>
#include <string_view>

namespace qvx {

// dir + "/" + name; no second "/" when dir already ends in one; an empty dir
// (the current folder) gives name alone.
inline std::string joinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace qvx
