// The linguistic library's file services: finding a dictionary file along a
// search path, descriptor-level open, create, read, seek, write and close
// with full-width sizes, block reads, a checked allocation and the one map
// from errno to return codes. Every dictionary reader and writer (and the
// dictionary compiler) goes through these.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

// Finds `name`: a name holding '/' is taken as a path, a bare name is looked
// for in each folder of `searchPath` (folders separated by ';'); in each
// place the name is tried exactly, then without regard to case. The found
// path (never case-changed) goes into result. 73 found; 49 not found (a bare
// name without a search path included); 10 empty name, or a path that does
// not fit resultSize (the buffer then holds an empty string); 86 other
// system errors.
uint16_t NlpFindFile(const char* searchPath, const char* name, char* result, size_t resultSize);

// Read-only open; mode 1 binary, else text (the same on Linux). The
// descriptor, or -1 with the mapped error in *rc.
int NlpFileOpen(const char* name, int mode, uint16_t* rc);
// Creates a new file for reading and writing; -1 with 43 when it exists.
int NlpFileCreate(const char* name, int mode, uint16_t* rc);
// Reads up to count bytes, looping over partial reads and retrying only
// interrupted calls; a short count at the end of the file is no error.
uint16_t NlpFileRead(int fd, void* buffer, size_t count, size_t* got);
uint16_t NlpFileSeek(int fd, int64_t offset, int origin);
// Writes every byte (looping over partial writes).
uint16_t NlpFileWrite(int fd, const void* buffer, size_t count);
uint16_t NlpFileClose(int fd);
// Reads blockCount blocks of blockSize bytes from block firstBlock on, the
// file's position left as it stands; *got (when given) takes the bytes read.
uint16_t NlpReadBlocks(uint32_t blockCount, uint32_t firstBlock, void* buffer,
                       uint32_t blockSize, int fd, size_t* got = nullptr);
// A zeroed block; *rc 73, 89 for size 0 (null answered), 47 no memory.
void* NlpAlloc(void* context, const char* name, size_t size, uint16_t* rc);
// Frees a block of NlpAlloc (null is allowed).
void NlpFreeBlock(void* block);
uint16_t NlpErrnoCode(int err);

}  // namespace qvx::lex
