// File search with Windows-style patterns: "*" and "?" wildcards, matched
// without regard to case; "*.*" matches every name, with or without a point.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qvx::plat {

bool wildcardMatch(std::string_view pattern, std::string_view name);

// How folderNames compares a name with its pattern, always without regard
// to case: with "*" and "?" as wildcardMatch takes them, or as one name.
enum class NameMatch { Wildcards, Name };

// The names of a folder's entries that match pattern (never "." or ".."),
// in the folder's order: the one scan of a folder with letter-case folding.
// False when the folder cannot be read (errno says why).
bool folderNames(const std::string& folder, std::string_view pattern, NameMatch how,
                 std::vector<std::string>& names);

struct FoundFile {
  std::string name;  // file name without folder
  bool isDirectory = false;
  unsigned long long size = 0;
};

// A running search; closed when destroyed.
class FileSearch {
 public:
  FileSearch(std::vector<std::string> names, std::string folder)
      : names_(std::move(names)), folder_(std::move(folder)) {}
  // 0 with the next match, 18 when there is none left.
  int next(FoundFile& found);

 private:
  std::vector<std::string> names_;  // the matches, taken when the search started
  size_t next_ = 0;
  std::string folder_;
};

// Starts a search for "folder/pattern" (or a bare pattern in the current
// folder). Returns 0 with the first match, 2 when nothing matches, 3 when the
// folder does not exist, another Windows error otherwise. The entries "."
// and ".." are never matched.
int findFirst(const std::string& pathPattern, std::unique_ptr<FileSearch>& search,
              FoundFile& first);
// 0 with the next match, 18 when there is none left.
int findNext(FileSearch& search, FoundFile& next);

}  // namespace qvx::plat
