// Operating-system wrappers of the common services: module loading, file
// search, files, environment, threads, the named mutex, named pipes, string
// resources and the heap. Every caller gets one result convention:
// "0/error" entries answer 0 on success, otherwise a Windows error number
// (qvx/winerr.h). No wrapper writes a message; callers turn results into
// their own. Handles are opaque 64-bit pointers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "qvx/export.h"

// ---- modules -----------------------------------------------------------------
// Loads a module by path. The name part is resolved the one way modules are
// found ("DIR/TESTPLUG.DLL" loads DIR/testplug.so). On failure the loader's
// text goes into errorText (at most errorSize-1 bytes and a NUL; may be null).
QVX_API uint32_t QvxLoadModule(char* errorText, uint32_t errorSize,
                               const char* path, void** module);
QVX_API uint32_t QvxQueryProcAddr(void* module, const char* entry, void** address);
QVX_API uint32_t QvxFreeModule(void* module);
// A module already loaded under that name (e.g. "QVXRES"), else the module
// loaded by that name from the folder of libbuildcmn.so. The handle is not
// to be freed by the caller.
QVX_API uint32_t QvxQueryModuleHandle(const char* name, void** module);

// ---- file search ---------------------------------------------------------------
#define QVX_FILE_ATTRIBUTE_DIRECTORY 0x10u
#define QVX_FILE_ATTRIBUTE_NORMAL 0x80u

// One match of a file search.
struct QVXFINDDATA {
  uint32_t dwFileAttributes;  // QVX_FILE_ATTRIBUTE_DIRECTORY or _NORMAL
  uint64_t ullFileSize;
  char cFileName[260];        // name without folder, NUL-terminated
};

// pattern: "folder/name-pattern" with "*" and "?" (case-insensitive; "*.*"
// matches every name). entrySize must be at least sizeof(QVXFINDDATA).
// count: in, the number of entries wanted (at least 1); out, the number
// delivered (1, or 0 when there is none). Results: 0; 2 when nothing
// matches (the search handle is then null); 3 when the folder does not
// exist; 18 from QvxFindNext when no match is left.
QVX_API uint32_t QvxFindFirst(const char* pattern, void** search, QVXFINDDATA* entry,
                              uint32_t entrySize, uint32_t* count);
QVX_API uint32_t QvxFindNext(void* search, QVXFINDDATA* entry, uint32_t entrySize,
                             uint32_t* count);
QVX_API uint32_t QvxFindClose(void* search);

// ---- files and environment -------------------------------------------------------
QVX_API uint32_t QvxDelete(const char* path);
// 1 when the path exists and is a directory, else 0.
QVX_API int FileIsADirectory(const char* path);
// 0 with the value in buffer; 1 when the variable is not set, is empty or
// does not fit into size bytes (buffer then holds an empty text).
QVX_API uint32_t QvxGetEnvironmentalVariable(const char* name, char* buffer, uint32_t size);
// Reads up to size bytes from a handle of QvxCreateNPipe; *count gets the
// number read (0 at the end of the data).
QVX_API uint32_t QvxReadFile(void* handle, void* buffer, uint32_t size, uint32_t* count);
// 0 when all size bytes were read or written, 1 when fewer.
QVX_API uint32_t QvxFRead(FILE* stream, void* buffer, uint32_t size, uint32_t* count);
QVX_API uint32_t QvxFWrite(FILE* stream, const void* data, uint32_t size, uint32_t* count);

// ---- threads -------------------------------------------------------------------
typedef uint32_t (*QVXTHREADPROC)(void* parameter);
// Starts a thread running routine(parameter) at once; stackSize 0 takes the
// default. The handle is released with QvxCloseHandle.
QVX_API uint32_t QvxCreateThread(void** thread, QVXTHREADPROC routine, void* parameter,
                                 uint32_t stackSize);
QVX_API uint32_t QvxWaitForThread(void* thread);
// The exit code of a finished thread, 1 when it cannot be read (still
// running, killed, or no handle).
QVX_API uint32_t QvxGetThreadRC(void* thread);
// Ends the calling thread (one started by QvxCreateThread) with the code.
QVX_API void QvxExitThread(uint16_t code);
QVX_API uint32_t QvxKillThread(void* thread);
QVX_API uint32_t QvxGetCurrentThreadID(void);
QVX_API uint32_t QvxGetCurrentProcessID(void);

// ---- the named mutex ---------------------------------------------------------------
// Creates the named mutex "/SEM32/QUARNW32" owned by the caller. When another
// holder owns it, the handle is still given and the result is 183 (already
// exists), as on the system the callers were written for.
QVX_API uint32_t QvxCreateMutex(void** mutex);
QVX_API uint32_t QvxCloseMutex(void* mutex);
// Closes any handle of these wrappers (thread, mutex, pipe).
QVX_API uint32_t QvxCloseHandle(void* handle);

// ---- named pipes (inbound, server side reads) ------------------------------------------
// name: "\\.\PIPE\<last part>" or any text; it names a FIFO in the run-time
// folder (qvx::plat::pipePath), which a client opens for writing.
QVX_API uint32_t QvxCreateNPipe(const char* name, void** pipe, uint32_t outBufferSize,
                                uint32_t inBufferSize);
// Waits for a client to open the pipe for writing.
QVX_API uint16_t QvxConnectNamedPipe(void** pipe);
// Client side: waits until the pipe of that name exists.
QVX_API uint16_t QvxWaitNamedPipe(const char* name);
QVX_API uint32_t QvxDisconnectNamedPipe(void* pipe);

// ---- resources and display -------------------------------------------------------------
// Copies string resource `number` of module (a handle from
// QvxQueryModuleHandle("QVXRES") or QvxLoadModule) into buffer (at most
// size-1 bytes and a NUL). Returns its length, 0 when missing.
QVX_API int QvxLoadString(void* ignored, void* module, uint32_t number, int size,
                          char* buffer);
// The system's code page: 850.
QVX_API uint32_t QvxQueryCurrentCodePage(void);
// There is no screen: a non-null token that stands for a device context.
QVX_API void* QvxGetDeviceContextHandle(void);
// There are no windows: answers 0.
QVX_API intptr_t QvxSendMessage(void* window, uint32_t message, uintptr_t first,
                                intptr_t second);

// ---- memory ---------------------------------------------------------------------
// The standard heap (null when memory runs out; callers test).
QVX_API void* _Q7Malloc(size_t size);
QVX_API void* _Q7Calloc(size_t count, size_t size);
QVX_API void* Q7Realloc(void* block, size_t size);
QVX_API int _Q7Free(void* block);
// A block that remembers its size (4 bytes in front of it); aligned to 16
// bytes. Null when memory runs out or size does not fit in 32 bits.
QVX_API void* _Q7DosAllocMem(size_t size);
// A new remembering block with the old contents (as much as fits); the old
// block is freed. A null block allocates. On failure null, and the old block
// is kept untouched.
QVX_API void* Q7DosReallocMem(void* block, size_t size);
// Frees a remembering block; null is ignored. Returns 0.
QVX_API int _Q7DosFreeMem(void* block);
QVX_API void PrintMemTree(void);
QVX_API void PrintMemString(const char* text);
