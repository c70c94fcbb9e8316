// Notebooks: the build options of one book in memory (BBOINFO) and as a
// notebook file ("BB" "BO", level "02"; levels "10" and "03" are read too),
// and notebooks made from a text notebook ("<NotebookFile>" and lines of
// "<key = value>").
//
// The parts and the message records of a notebook (each ERRORDATA and its
// insert list) are blocks of the standard heap (_Q7Malloc, _Q7Calloc);
// FreeBBOInfoStruct and FreeMsgStruct free them with _Q7Free.
#pragma once
#include <cstdint>
#include <cstdio>

#include "qvx/export.h"
#include "qvx/buildcmn/records.h"

// A notebook with its five parts, all zeroed, or null (nothing left
// allocated).
QVX_API BBOINFO* AllocateNewBBOINFO(void);
// Frees the message list and all parts; accepts null.
QVX_API void FreeBBOInfoStruct(BBOINFO* notebook);
// Frees every message of the part and its insert list; the list is empty
// afterwards. Accepts null.
QVX_API void FreeMsgStruct(BBOMSGINFO* messages);

// Fills the build record's notebook from its settings (directories, the
// language's headings, code page, switches). Makes the build record the
// current one. 0, or 1 (after message 502 when memory ran out).
QVX_API uint16_t InitNewBBOStruct(BUILDINFO* build, BBOINFO* notebook);

// Reads a notebook file (opened read-only) into the build record's notebook
// and makes the build record the current one. 0, or 1 after a message: 572
// (cannot open), 574 (short or damaged), 3002 (not a notebook), 578 (close).
// A level other than "02" is shown with message 1070 and marks the notebook
// changed.
QVX_API uint16_t ReadBBOFile(BUILDINFO* build, const char* path);
// Writes the notebook to its file szBBOFName: a temporary file in the same
// folder renamed over the old one, so a failed save keeps the old notebook.
// 0, or 1 after message 572 (cannot create), 576 (write) or 578 (close).
QVX_API uint16_t SaveBBOFile(void* ignored, BBOINFO* notebook);
// Header, the three parts, one record per message, the end record
// (WriteEOFData, qvx/buildcmn/framing.h). The first failing write's result
// (non-zero), else 0.
QVX_API uint16_t SaveBBOINFOData(FILE* file, BBOINFO* notebook);

// Makes the notebook file notebookPath from a text notebook. 0; 4 no
// notebook could be allocated; 8 the text cannot be read or does not begin
// with "<NotebookFile>"; 12 the notebook file cannot be created; 16
// writing it failed (an existing notebook file is then kept); 20 a file
// name is longer than its field (message 1208 written: a name is never cut).
// Lines are read whole, however long; a text value (title, author, ...)
// longer than its field is cut to it.
QVX_API uint16_t GenNoteBookFromText(const char* textPath, const char* notebookPath);

// 1 when name can be a book file name for the reader (at most 8
// characters, no device name, no control or reserved character), else 0.
QVX_API int ValidSKIM4FileName(const char* name);
