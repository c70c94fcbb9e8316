// File search with Windows-style patterns: "*" and "?" wildcards, matched
// without regard to case; "*.*" matches every name, with or without a point.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace qvx::plat {

bool wildcardMatch(std::string_view pattern, std::string_view name);

struct FoundFile {
  std::string name;  // file name without folder
  bool isDirectory = false;
  unsigned long long size = 0;
};

// A running search; closed when destroyed.
class FileSearch {
 public:
  FileSearch(void* dir, std::string folder, std::string pattern)
      : dir_(dir), folder_(std::move(folder)), pattern_(std::move(pattern)) {}
  ~FileSearch();
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;
  // 0 with the next match, 18 when there is none left.
  int next(FoundFile& found);

 private:
  void* dir_;  // DIR*
  std::string folder_;
  std::string pattern_;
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
