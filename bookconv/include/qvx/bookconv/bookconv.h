// The book converter's entries: Bif2Boo turns a BIF file into the book
// interchange file and has the book built; Q7Abort ends a running conversion.
#pragma once
#include <cstdint>

#include "qvx/export.h"
#include "qvx/buildcmn/records.h"

// The parameter block of one conversion, built and owned by the caller; the
// converter writes only sBI2BOrc.
struct Q7BookInfo {
  const char* pszInFile;    // BIF file; null reads the standard input
  const char* pszBookFile;  // final book path; null leaves the book in the work folder
  BOOL32 bQuickBuild;       // 1: pass 1 drops text lines, pass 2 writes topics only
  int16_t sTagType;         // 0, 1 or 2: kind of input and of tag characters
  char TagStart[2];         // tag start character(s) for tag types 1 and 2
  char TagEnd[2];           // tag end character(s) for tag types 1 and 2
  int16_t sBookLevel;       // only 12 builds a book
  BOOL32 bDebugFlag;        // 1: trace messages, every work file kept
  BOOL32* pfAbortFlag;      // the caller's cancel word, or null
  const char* szWorkDir;    // work folder; null or empty: the current folder
  const char* szInstallDir; // installation folder
  const char* szInstanceID; // base name of the work files; null: "~qvxbibo"
  BOOL32 bIncGraphics;      // graphics switches of the caller
  BOOL32 bContinueMG;
  uint16_t usDocType;       // source document type
  uint32_t hfErrorMessageHandle;  // handle for every WriteErrorMsg call
  int16_t sBI2BOrc;         // result: 0, or the code the conversion ended with
};

// Runs one conversion. build is the caller's build record, handed on to
// SendStatus unchanged (may be null). The result is info->sBI2BOrc: 0, a
// positive code, or a negative one when the clean-up failed as well. One
// conversion runs in a process at a time: a second call while one runs is
// refused with message -5030 and the code 5030.
QVX_API void Bif2Boo(BUILDINFO* build, Q7BookInfo* info);

// Ends the running conversion with code. Called on the conversion's own
// thread (from below Bif2Boo, e.g. by the terminate hook) it unwinds the
// conversion at once and does not return; called from another thread it
// asks the conversion to stop at its next check and returns. With no
// conversion running it does nothing.
QVX_API void Q7Abort(int16_t code);
