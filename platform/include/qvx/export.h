// Marks the entries a deliverable exports. Everything else stays hidden
// (the libraries are built with -fvisibility=hidden).
#pragma once

#define QVX_VISIBLE __attribute__((visibility("default")))

#ifdef __cplusplus
#define QVX_API extern "C" QVX_VISIBLE
#define QVX_EXTERN_C extern "C"
#else
#define QVX_API QVX_VISIBLE
#define QVX_EXTERN_C
#endif

// Windows calling conventions have no meaning on x86_64 Linux.
#define QVX_STDCALL
