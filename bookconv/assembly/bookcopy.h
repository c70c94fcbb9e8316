// Putting the finished book in its place without ever leaving a half-written
// book there.
#pragma once
#include <string>

namespace qvx::conv {

// Copies `from` to a temporary file in the folder of `to`, then renames it
// over `to`. Returns 0, or the errno of the step that failed; the temporary
// file is gone then and `to` is as it was.
int copyBookFile(const std::string& from, const std::string& to);

// Puts the finished, closed book `from` at `to` by a rename: synced first,
// with the mode copyBookFile would give it; copied as copyBookFile does
// when `to` lies in another file system. Returns 0 or the errno of the
// step that failed; `to` is as it was then. `from` is gone after a rename.
int moveBookFile(const std::string& from, const std::string& to);

}  // namespace qvx::conv
