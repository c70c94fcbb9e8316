// The call interface of every document filter plug-in: the exported entries,
// their result codes and the callbacks a caller may hand over.
//
// On this 64-bit system the instance value, the caller's file values and the
// allocator's handles are pointer-sized; byte counts stay 32-bit.
#pragma once
#include <stdint.h>

#include "qvx/export.h"

// Result codes of a conversion (the same in both directions).
enum J7JResult {
  J7J_OK = 0,
  J7J_ERR_OPEN_SOURCE = 1,     // "Error opening source file"
  J7J_ERR_READ_SOURCE = 2,     // "Error reading source file"
  J7J_ERR_OPEN_ICF = 3,        // "Error opening ICF file"
  J7J_ERR_WRITE_ICF = 4,       // "Error writing ICF file"
  J7J_INVALID_DATA = 5,        // non-fatal: noted, the conversion goes on
  J7J_ERR_OPEN_EXCEPT = 6,     // "Error opening exception file"
  J7J_ERR_WRITE_EXCEPT = 7,    // "Error writing exception file"
  J7J_ERR_MEMORY = 8,          // "Error obtaining memory"
  J7J_ERR_INVALID_DOC = 9,     // "Error invalid document"
  J7J_ERR_DISK_FULL = 10,      // "Error out of disk space on output"
  J7J_ERR_TOO_LARGE = 11,      // "Conversion document too large for target"
  J7J_ERR_CONVERSION = 12,     // non-fatal: noted, the conversion goes on
  J7J_CANCELED = 13,           // "Conversion canceled by user"
  J7J_ERR_OPTION = 14,         // "Incorrect option format"
  J7J_ERR_ENCRYPTED = 15,      // "Encrypted source file"
  J7J_ERR_INTERNAL = 16,       // "Fatal internal error"
  J7J_ERR_SEEK = 17,           // "Error during seek operation."
  J7J_ENDED = 99               // internal: ended without error, never returned
};

// Status callback: called with the progress percentage (0 to 100); an answer
// of -1 cancels the conversion, which then ends with J7J_CANCELED. The entries
// that take an instance value call the second form, instance value first.
typedef int32_t (QVX_STDCALL *J7JStatusFn)(int32_t percent);
typedef int32_t (QVX_STDCALL *J7JStatusInstFn)(intptr_t instance, int32_t percent);

// The caller's file-operation table: an array of function addresses read up
// to the first null entry, at most 8 entries, each slot cast to the type
// below (the "Inst" types when the table was given to an entry that takes an
// instance value). A null slot falls back to the file system.
typedef void (*J7JIfsProc)(void);
enum J7JIfsSlot {
  J7J_IFS_OPEN = 0, J7J_IFS_READ, J7J_IFS_WRITE, J7J_IFS_CLOSE,
  J7J_IFS_SEEK, J7J_IFS_DELETE, J7J_IFS_SIZE, J7J_IFS_EXISTS,
  J7J_IFS_SLOTS
};
// Open modes: 1 read, 2 create or truncate, 3 read/write (created when
// absent), 4 append, 5 create new only. kind 3 marks a temporary file.
// Answer: the caller's file value; 0 or -1 is a failure.
typedef intptr_t (*J7JIfsOpenFn)(const char* name, int32_t mode, int32_t kind);
typedef int32_t (*J7JIfsReadFn)(intptr_t file, void* buffer, int32_t count);
typedef int32_t (*J7JIfsWriteFn)(intptr_t file, const void* buffer, int32_t count);
typedef int32_t (*J7JIfsCloseFn)(intptr_t file);
// origin 0 start, 1 current, 2 end; answer the new position or -1.
typedef int64_t (*J7JIfsSeekFn)(intptr_t file, int64_t offset, int32_t origin);
typedef int32_t (*J7JIfsDeleteFn)(const char* name);
typedef int64_t (*J7JIfsSizeFn)(const char* name);  // 0 when absent
typedef int32_t (*J7JIfsExistsFn)(const char* name, int32_t zero);  // 0 exists, -1 not

typedef intptr_t (*J7JIfsOpenInstFn)(intptr_t instance, const char* name, int32_t mode,
                                     int32_t kind);
typedef int32_t (*J7JIfsReadInstFn)(intptr_t instance, intptr_t file, void* buffer,
                                    int32_t count);
typedef int32_t (*J7JIfsWriteInstFn)(intptr_t instance, intptr_t file, const void* buffer,
                                     int32_t count);
typedef int32_t (*J7JIfsCloseInstFn)(intptr_t instance, intptr_t file);
typedef int64_t (*J7JIfsSeekInstFn)(intptr_t instance, intptr_t file, int64_t offset,
                                    int32_t origin);
typedef int32_t (*J7JIfsDeleteInstFn)(intptr_t instance, const char* name);
typedef int64_t (*J7JIfsSizeInstFn)(intptr_t instance, const char* name);
typedef int32_t (*J7JIfsExistsInstFn)(intptr_t instance, const char* name, int32_t zero);

// Allocator callback of the ...Malloc entries: called as (0x2000, size); it
// answers a block of at least `size` bytes taken from the C heap (malloc), or
// 0. The filter gives the block back with free().
typedef intptr_t (QVX_STDCALL *J7JMemFn)(uint32_t flags, uint32_t size);

// The conversion entries. first/second: "to" direction the intermediate
// stream and the output document, "from" direction the source document and
// the intermediate stream to write. options: null-ended array or null.
typedef int32_t (QVX_STDCALL *J7JConvertFn)(const char* first, const char* second,
                                            const char* version,
                                            const char* const* options,
                                            J7JStatusFn status);
typedef int32_t (QVX_STDCALL *J7JConvertIFSFn)(const char* first, const char* second,
                                               const char* version,
                                               const char* const* options,
                                               J7JStatusFn status,
                                               const J7JIfsProc* ifs);
typedef int32_t (QVX_STDCALL *J7JConvertInstIFSFn)(intptr_t instance, const char* first,
                                                   const char* second, const char* version,
                                                   const char* const* options,
                                                   J7JStatusInstFn status,
                                                   const J7JIfsProc* ifs);
typedef int32_t (QVX_STDCALL *J7JGetInfoFn)(int32_t request, intptr_t parameter,
                                            char* buffer);

// Block-streaming entries. Start answers a handle (0: failure); "to"
// filters take the stream through Put, "from" filters hand their output
// through Get (bytes placed, 0 at the end); Stop answers the conversion's
// result code.
typedef intptr_t (QVX_STDCALL *J7JStartBlocksFn)(const char* first, const char* second,
                                                 const char* version,
                                                 const char* const* options,
                                                 const J7JIfsProc* ifs);
typedef int32_t (QVX_STDCALL *J7JPutBlockFn)(const void* block, int32_t length,
                                             intptr_t handle);
typedef int32_t (QVX_STDCALL *J7JGetBlockFn)(void* buffer, int32_t size, intptr_t handle);
typedef int32_t (QVX_STDCALL *J7JStopBlocksFn)(intptr_t handle);

// Entry names, as a loader looks them up.
#define J7J_ENTRY_TO "J7Jto"
#define J7J_ENTRY_FROM "J7Jfrom"
#define J7J_ENTRY_TO_IFS "J7JtoIFS"
#define J7J_ENTRY_FROM_IFS "J7JfromIFS"
#define J7J_ENTRY_TO_IFS_INST "iJ7JtoIFS"
#define J7J_ENTRY_FROM_IFS_INST "iJ7JfromIFS"
#define J7J_ENTRY_GETINFO "J7JGetInfo"
#define J7J_ENTRY_START_BLOCKS "StartJ7JConverter"
#define J7J_ENTRY_PUT_BLOCK "PutJ7JTempBlock"
#define J7J_ENTRY_GET_BLOCK "GetJ7JTempBlock"
#define J7J_ENTRY_STOP_BLOCKS "StopJ7JConverter"

// The recogniser's entry "SniffDocFile": answers the document type number
// (0 unknown) and stores the sub-type.
#define J7J_ENTRY_SNIFF "SniffDocFile"
typedef int32_t (*J7JSniffFn)(const char* file, int32_t zero, int32_t* subtype,
                              const J7JIfsProc* ifs);

// The size record a sub-conversion fills for the picture it converted.
typedef struct J7JGraphicExtents {
  int32_t width;
  int32_t height;
} J7JGraphicExtents;
