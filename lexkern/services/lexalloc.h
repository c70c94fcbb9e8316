// The library's heap blocks: zeroed allocation that the seam's test hook
// can refuse, so tests can show that a half-done start frees what it made.
#pragma once
#include <cstddef>

namespace qvx::lex {

void* lexCalloc(size_t size);  // null when memory is short (or the test switch says so)
void lexFree(void* block);     // null is allowed
char* lexStrdup(const char* text, size_t* size = nullptr);  // size: bytes with the NUL

// Tests: the n-th allocation from now fails (0 switches the failure off),
// through the seam's hook (qvx::os::failCall).
void failAllocationAfter(int n);
// Tests: blocks allocated and not yet freed.
long liveAllocations();

}  // namespace qvx::lex
