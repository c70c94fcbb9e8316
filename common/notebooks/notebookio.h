// Internal: writing a notebook file so that a failure keeps the old one.
#pragma once
#include "qvx/buildcmn/records.h"

namespace qvx::cmn {

enum class SaveResult { Ok, CannotCreate, WriteFailed, CloseFailed };

// Writes the notebook to a temporary file in path's folder and renames it
// over path. On failure the temporary file is removed and path untouched.
SaveResult saveNotebookFile(const char* path, BBOINFO& notebook);

}  // namespace qvx::cmn
