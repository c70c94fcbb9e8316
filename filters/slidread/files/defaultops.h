// The default file operations of the presentation filter's file layers: the
// filter's OS layer, with every handle logged so that the end of a
// conversion closes what a failure left open.
#pragma once
#include <cstdint>

#include "qvx/slid/pagedfile.h"

namespace qvx::slid {

// A paged-file operation table with every absent operation filled in.
PagedFileOps CompleteOps(const PagedFileOps* given);
// Opens `name` with a mode of the OS layer (1 read, 2 create, 3 read and write).
int32_t OpenLogged(const char* name, int mode);

}  // namespace qvx::slid
