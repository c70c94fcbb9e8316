// Internal: a path split into its parts, shared by the path services.
#pragma once
#include <string>
#include <string_view>

namespace qvx::paths {

struct PathParts {
  std::string drive;  // always empty: there are no drive letters
  std::string dir;    // folder with its trailing "/", or empty
  std::string name;
  std::string ext;    // with its point, or empty
  bool hasName() const { return !name.empty() || !ext.empty(); }
};

// A path naming an existing folder is all folder (name and extension empty).
PathParts splitPath(std::string_view path);
// The folder of a file path without its trailing "/": "" for a bare name,
// "/" for a file in the root.
std::string folderOf(std::string_view path);

}  // namespace qvx::paths
