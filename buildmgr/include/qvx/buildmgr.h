// The build manager: runs one book build for a caller that has filled a
// build record (notebook, settings, rules), and starts the reader program
// on the finished book.
//
// A build reports its progress and its end through SendStatus: status 1099
// at 0 %, 1009 at 1 % and 1002 at 37 % (document filters), the converter's
// own statuses, then exactly one end status: 1101 (100 %), 1203 (100 %, with
// messages during the conversion), 1103 (cancelled) or 1105 with the
// failure code in place of the percentage.
#pragma once
#include <cstdint>

#include "qvx/export.h"
#include "qvx/buildcmn/records.h"

// Runs one build: makes the install directory the current directory, sets
// hfErrorMessageHandle to 0 and calls BuildTheBook. The notebook's debug
// switch (fSaveBIF) follows fDebugFlag. Returns 0 once the build ran,
// whatever its end status.
QVX_API uint16_t StartBuildBook(BUILDINFO* build);
// Runs one build on the caller's thread; returns 0. The outcome is the end
// status it reports. A build record without its notebook parts or settings
// ends with 1105 (message 1206). Afterwards the rules are freed
// (pRulesData is null): load them again with GetRules before the next build.
QVX_API uint16_t BuildTheBook(BUILDINFO* build);

// Loads the rules file named in the notebook (szRulesFName) into
// pRulesData, freeing rules loaded before. 0, or 1 after a message (4002,
// 4004, 4008, 502); pRulesData is then null.
QVX_API uint16_t GetRules(BUILDINFO* build);

// The status callback handed to the document filters: -1 when the running
// build's cancel word is set, else 0 (also when no build runs). The
// percentage is not used.
QVX_API int32_t QVX_STDCALL QVX_Query_Status(int32_t percent);

// Starts the reader program (szPath of the settings' SKIM4INFO, leading
// blanks skipped) on the notebook's book: arguments the book path and the
// words of szParms, working directory szWorkDir of SKIM4INFO, in a process
// group of its own; no shell, no wait. 0 after the attempt (a failed start
// writes message 1068 with the error number), 1 after message 1068 when no
// reader program is set.
QVX_API uint16_t StartSkim4(BUILDINFO* build);

// Size of a pipe name buffer: "\\.\PIPE\B", up to 7 digits, a point, up to
// 3 digits and the NUL.
#define QVX_PIPE_NAME_SIZE 21
// Writes the message pipe name of the calling process into name
// (QVX_PIPE_NAME_SIZE bytes).
QVX_API void BuildPipeName(char* name);

// The book converter's entry, forwarded: the converter (libbookconv.so) is
// found in the DLL directory of the build record's settings, or beside the
// build manager when the record has none. When it cannot be loaded,
// message 506 (or 546 without its entry) is written and info's result is
// set to that number.
struct Q7BookInfo;
QVX_API void Bif2Boo(BUILDINFO* build, Q7BookInfo* info);
