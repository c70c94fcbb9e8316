// The build's own work folder: made fresh, marked as running while the build lives, and the leftovers of dead builds swept.
#pragma once
#include <string>

namespace bookbuild {

// A work folder "build-XXXXXX" that holds, while its build runs, a file
// "running" locked by the process. A build killed by SIGKILL (or a third
// signal) leaves the file behind with nobody holding its lock: that is how
// a later build knows the folder is a dead build's leftover, while a folder
// kept on purpose (debug mode, a failed clean-up) has no such file.
class WorkFolder {
 public:
  WorkFolder() = default;
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // Makes the folder inside root and marks it running. Empty answer when
  // done, else what failed (the folder and why).
  std::string make(const std::string& root);
  // Notes the book the build makes, so that a later sweep can remove the
  // temporary book a killed build left beside it.
  void noteBook(const std::string& book);
  // Ends the mark and removes the folder when it is empty: false when it
  // stays (it holds files).
  bool finish();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int lock_ = -1;
};

// Removes, inside root, the work folders of this user's builds whose
// process is gone (and the temporary book such a build left beside its
// book, unless a running build makes the same book). Never touches a
// folder of a running build, of another user, or one kept on purpose.
void sweepDeadBuilds(const std::string& root);

}  // namespace bookbuild
