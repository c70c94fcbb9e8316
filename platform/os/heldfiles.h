// Work files held in the process's memory: the seam's file calls ask here first for a held path.
#pragma once
#include <sys/stat.h>

#include <cstdio>

namespace qvx::os::held {

// True when some path is held: one relaxed load, so that a process that
// holds none pays nothing more per call.
bool anyHeld();

// A stream over the file held at path, for a mode that makes or empties it
// ("w", "w+") or reads a held one ("r", "r+"). Null with errno set when the
// held file cannot be made. Null with errno untouched and *onDisk set when
// the call belongs to the file system (path is not held, no held file is
// there for a read, or the mode appends or must create anew).
FILE* open(const char* path, const char* mode, bool* onDisk);

// Fills info for the file held at path; false when none is held there.
bool status(const char* path, struct stat* info);

// Removes the file held at path (streams still open on it keep its bytes
// until they close, as after an unlink); false when none is held there.
bool remove(const char* path);

// Puts the file held at path, if any, on disk at its path, for a call that
// needs it there (a rename, a descriptor). The path stays held: a file made
// there later is held again. False with errno set when the write failed.
bool writeOut(const char* path);

}  // namespace qvx::os::held
