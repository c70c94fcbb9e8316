// The document-type recogniser `probedoc` (bin/probedoc.so), loaded by name
// by the build manager and by the filters: it tells which kind of document a
// file is.
#pragma once
#include <cstdint>

#include "qvx/export.h"

// Document type numbers the stand-in answers.
enum QvxDocType : int {
  kQvxDocUnknown = 0,         // not recognised
  kQvxDocText = 1,            // 8-bit text
  kQvxDocPresentation = 109,  // a presentation stream, plain or in a compound document
  kQvxDocIntermediate = 200,  // the intermediate stream itself (pass-through)
};

// Failures of the recogniser itself.
enum QvxSniffFailure : int {
  kQvxSniffCannotOpen = -1,  // the document cannot be opened
  kQvxSniffCannotRead = -2,  // it cannot be read
  kQvxSniffNoType = -3,      // no type can be determined
};

// The build manager's call: the type number (above) or a failure; *subtype
// gets the variant of the type (0 for every type the stand-in knows).
typedef int16_t(QVX_STDCALL* SniffDocFn)(const char* path, int32_t reserved,
                                         uint16_t* subtype);
#define QVX_SNIFFDOC_ENTRY "sniffdoc"

// The filters' call: the same answer; fileOps (the caller's file-operation
// table) may be null and is not used by the stand-in. The types are exactly
// those the filter kernel calls through: a call through a pointer of
// another type is undefined.
typedef void (*SniffFileOp)(void);
typedef int32_t (*SniffDocFileFn)(const char* path, int32_t reserved, int32_t* subtype,
                                  const SniffFileOp* fileOps);
#define QVX_SNIFFDOCFILE_ENTRY "SniffDocFile"

QVX_API int16_t QVX_STDCALL sniffdoc(const char* path, int32_t reserved, uint16_t* subtype);
QVX_API int32_t SniffDocFile(const char* path, int32_t reserved, int32_t* subtype,
                             const SniffFileOp* fileOps);
