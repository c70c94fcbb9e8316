// File search with Windows-style patterns over a folder.
#include "qvx/findfile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>

#include "qvx/winerr.h"
#include "qvx/path.h"

namespace qvx::plat {
namespace {

// The cast to unsigned char comes first because tolower is undefined for a negative char other
// than EOF.
unsigned char fold(char c) {
  return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

// Matches with backtracking over the last "*" only: linear enough for file
// names and never recursive.
bool matchFrom(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0;
  // starP stays npos until a star is met; starN is where in the name the text after that star is
  // being tried.
  size_t starP = std::string_view::npos, starN = 0;
  while (ni < n.size()) {
    // A star in the pattern is kept out of the literal comparison, so it acts as a wildcard even
    // where the name itself holds a "*".
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && fold(p[pi]) == fold(n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starN = ni;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star takes one more character and the rest is tried again: "a*b" on
      // "abcb" first pairs b with the second character, then moves starN from 1 to 3 and ends on
      // the last b.
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The name is used up; trailing stars may stand for nothing, but any other pattern character
  // left over means no match.
  return pi == p.size();
}

bool isDotEntry(std::string_view name) { return name == "." || name == ".."; }

bool sameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  // "*.*" (and a pattern ending in ".*") also takes names without a point,
  // as the system the callers were written for does.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    std::string_view head = pattern.substr(0, pattern.size() - 2);
    // "readme.*" takes "README" here through the head "readme", and "readme.txt" through the full
    // pattern below.
    if (matchFrom(head, name)) return true;
  }
  return matchFrom(pattern, name);
}

bool folderNames(const std::string& folder, std::string_view pattern, NameMatch how,
                 std::vector<std::string>& names) {
  names.clear();
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (isDotEntry(name)) continue;
    const bool match = how == NameMatch::Name ? sameFolded(pattern, name) : wildcardMatch(pattern, name);
    // The name is copied, since the next readdir may overwrite the entry.
    if (match) names.emplace_back(name);
  }
  closedir(dir);
  return true;
}

int FileSearch::next(FoundFile& found) {
  if (next_ >= names_.size()) return kErrNoMoreFiles;
  found.name = names_[next_++];
  struct stat st{};
  std::string path = joinPath(folder_, found.name);
  // stat follows links, so a link to a folder counts as a folder. A match deleted since the scan
  // is still returned, as a file of size 0.
  if (stat(path.c_str(), &st) == 0) {
    found.isDirectory = S_ISDIR(st.st_mode);
    found.size = found.isDirectory ? 0 : static_cast<unsigned long long>(st.st_size);
  } else {
    found.isDirectory = false;
    found.size = 0;
  }
  return kErrNone;
}

int findFirst(const std::string& pathPattern, std::unique_ptr<FileSearch>& search,
              FoundFile& first) {
  // Cleared first, so every failure leaves the caller without a search.
  search.reset();
  size_t slash = pathPattern.rfind('/');
  std::string folder, pattern;
  if (slash == std::string::npos) {
    pattern = pathPattern;
  } else {
    folder = slash == 0 ? "/" : pathPattern.substr(0, slash);
    pattern = pathPattern.substr(slash + 1);
  }
  if (pattern.empty()) return kErrFileNotFound;
  std::vector<std::string> names;
  if (!folderNames(folder, pattern, NameMatch::Wildcards, names)) {
    int err = errno;
    return err == ENOENT || err == ENOTDIR ? kErrPathNotFound : winErrorFromErrno(err);
  }
  auto running = std::make_unique<FileSearch>(std::move(names), folder);
  // An empty list gives 18 from next, turned into 2 here; 18 is left for findNext at the end of a
  // started search.
  if (running->next(first) != kErrNone) return kErrFileNotFound;
  search = std::move(running);
  return kErrNone;
}

int findNext(FileSearch& search, FoundFile& next) { return search.next(next); }

}  // namespace qvx::plat
