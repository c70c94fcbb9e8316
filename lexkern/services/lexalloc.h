// The library's heap blocks: zeroed allocation with a test switch that fails
// the N-th call, so tests can show that a half-done start frees what it made.
#pragma once
#include <cstddef>

namespace qvx::lex {

void* lexCalloc(size_t size);  // null when memory is short (or the test switch says so)
void lexFree(void* block);     // null is allowed
char* lexStrdup(const char* text, size_t* size = nullptr);  // size: bytes with the NUL

// Tests: the n-th allocation from now fails (0 switches the failure off).
void failAllocationAfter(int n);
// Tests: blocks allocated and not yet freed.
long liveAllocations();

}  // namespace qvx::lex
