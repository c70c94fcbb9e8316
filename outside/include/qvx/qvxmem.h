// The outside memory service. It never hands out a null pointer: when memory
// runs out it writes message 502 and calls the exhaustion hook, which the
// running stage installs to unwind itself; with no hook it ends the process
// in order with a failure code.
#pragma once
#include <cstddef>
#include "qvx/export.h"

QVX_API void* BMS_Malloc(size_t size, const char* file, int line);
QVX_API void* BMS_Calloc(size_t count, size_t size, const char* file, int line);
QVX_API void* BMS_Realloc(void* block, size_t size, const char* file, int line);
QVX_API void* BMS_Free(void* block, const char* file, int line);

// Called (from the allocating thread) after message 502; must not return.
typedef void (*QvxMemExhaustedHook)(void);
QVX_API QvxMemExhaustedHook BMS_SetExhaustedHook(QvxMemExhaustedHook hook);
