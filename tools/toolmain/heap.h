// How a program that runs a build keeps the memory it frees: for the build's next phase, not for the system.
#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#endif

namespace qvx::tools {

// A build touches some 10 MB of fresh heap, and on a machine where a page
// fault is dear its 2,300 faults of 4 KB pages were a third of the run's
// system time. The heap is grown once by a generous pad, and that room is
// offered to the kernel for 2 MB pages (advice only: where the kernel has
// none, nothing changes). Only the C library's own heap, found between a
// first block and the program break: a heap of another allocator (a
// sanitizer's) lies elsewhere and is left alone.
//
// The pad starts on a 2 MB boundary: the break is first moved up to one.
// Otherwise the heap's first, partial 2 MB stayed in 4 KB pages, and the
// blocks taken first (the run pools' chunks, zeroed) faulted there page by
// page, some 270 faults a build. The skipped room is never touched. The
// heap's growth itself writes a few words at the pad's start before the
// advice can be given, which leaves that first 2 MB in small pages: the
// kernel is asked to gather it into a large one at once.
#ifdef __GLIBC__
inline constexpr std::uintptr_t kHugePage = 2u << 20;

// Moves the program break up to the next 2 MB boundary; returns that boundary.
inline std::uintptr_t moveBreakToHugeBoundary() {
  const auto now = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t boundary = (now + kHugePage - 1) & ~(kHugePage - 1);
  if (now != static_cast<std::uintptr_t>(-1) && boundary > now) sbrk(static_cast<intptr_t>(boundary - now));
  return boundary;
}
#endif

inline void adviseHugePagesForTheHeap(int belowMapped) {
#ifdef __GLIBC__
  constexpr std::size_t kPad = 32u << 20;  // the heap grows by this much more than it needs
  constexpr std::uintptr_t kHuge = kHugePage;
  constexpr int kCollapse = 25;  // MADV_COLLAPSE (Linux 6.1), which the C library's header may lack
  const std::uintptr_t boundary = moveBreakToHugeBoundary();
  mallopt(M_TOP_PAD, static_cast<int>(kPad));
  void* first = std::malloc(static_cast<std::size_t>(belowMapped) / 2);  // grows the heap by the pad
  const auto at = reinterpret_cast<std::uintptr_t>(first);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // The first block lies just past the boundary when the heap grew there.
  const std::uintptr_t from = at >= boundary && at - boundary < kHuge ? boundary : (at + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t to = end & ~(kHuge - 1);
  if (first != nullptr && at < end && end - at <= kPad + static_cast<std::uintptr_t>(belowMapped) + kHuge && from < to) {
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    madvise(reinterpret_cast<void*>(from), kHuge, kCollapse);
  }
  std::free(first);
#else
  (void)belowMapped;
#endif
}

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
  adviseHugePagesForTheHeap(kMappedBlock);
#endif
}

}  // namespace qvx::tools
