// The caller's target as it stood before a hand-over, kept in the temporary
// folder beside the shared block, so that whichever side outlives the other
// can put the target back as it was.
#pragma once
#include <string>

namespace qvx::handover {

// "<TMPDIR>/<base name>.old".
std::string KeptCopyPath(const std::string& baseName);

// Keeps `target` (its bytes, or the note that it was not there); false with
// the reason in `why` when the copy can't be written. A target that is not
// a regular file is noted to be left alone.
bool KeepTarget(const std::string& baseName, const std::string& target, std::string& why);
// Puts the kept target back (or removes the file when there was none) and
// drops the copy; false when there was no copy or it could not be put back.
bool PutTargetBack(const std::string& baseName, const std::string& target);
// Drops the copy: the conversion ended and the target is its result.
void DropKeptTarget(const std::string& baseName);

}  // namespace qvx::handover
