// The work-file layer: every file the converter opens goes through it and
// stays on the open-file list until it is closed, so that the clean-up can
// close whatever an ended conversion left open.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "qvx/bookconv/bookconv.h"

namespace qvx {
class RunPool;
}

namespace qvx::conv {

struct ConverterState;

struct Q7FileNode {
  FILE* fhFile;
  Q7FileNode* pNextNode;
};

// Opens path with the C library's mode and puts the stream on the list of
// state; a failure writes -5038 with the path and ends the conversion with
// 5038.
FILE* Q7Fopen(ConverterState& state, const char* path, const char* mode);
// Opens the prescan file ".ft<number>" (0-9; any other number adds no
// digit) of the conversion "w+b".
FILE* Q7Tmpfile(ConverterState& state, int16_t number);
// Closes the stream and takes it off the list. A failing close takes it off
// the list first (the stream is gone either way), then writes -5040 and ends
// the conversion with 5040.
int16_t Q7Fclose(ConverterState& state, FILE* stream);
// Closes every stream on the list; returns how many.
int16_t Q7Fcloseall(ConverterState& state);

// Writes size bytes of data to a work file; a short write writes -5094 and
// ends the conversion with 5094.
void writeWorkFile(ConverterState& state, FILE* stream, const void* data, size_t size);
// Flushes a work file that was written and rewinds it for reading; a failed
// flush writes -5094 and ends the conversion with 5094.
void rewindWorkFile(ConverterState& state, FILE* stream);

// List operations: the new head. Nodes come from the conversion's run pool,
// so a node taken off the list is released with the run.
Q7FileNode* AddFileTree(FILE* stream, Q7FileNode* head, qvx::RunPool& pool);
Q7FileNode* DelFileTree(FILE* stream, Q7FileNode* head);

// Removes the work file ext once no later step reads it (a pass's closed
// input), unless debug mode keeps the work files: a file held in memory
// gives its memory back before the next pass. A failed removal is left to
// the clean-up.
void dropSpentWorkFile(const ConverterState& state, const char* ext);

// The base name of the conversion's work files.
const char* baseName(const Q7BookInfo& info);
// work folder / base name + ext.
std::string buildFileName(const Q7BookInfo& info, const char* ext);

}  // namespace qvx::conv
