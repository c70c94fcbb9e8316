// How a program that runs a build keeps the memory it frees: for the build's next phase, not for the system.
#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qvx::tools {

// A build makes and drops large buffers phase after phase (the converter's
// work areas, the builder's word tables and occurrence lists). The C library
// maps every block of more than 128 KB afresh and unmaps it when it is
// freed, so each phase paid the page faults of fresh pages and an unmapping
// call again. Called first thing in main: such blocks come from the heap,
// and the heap keeps what is freed for the next phase; the process gives it
// all back when it ends.
inline void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
  constexpr int kMappedBlock = 1 << 20;   // only a block this large gets a mapping of its own
  constexpr int kKeptTop = 128 << 20;     // free room at the heap's top kept up to this size
  mallopt(M_MMAP_THRESHOLD, kMappedBlock);
  mallopt(M_TRIM_THRESHOLD, kKeptTop);
#endif
}

}  // namespace qvx::tools
