// Message texts and the routes a message record takes: to the user-interface
// bridge, to the error writer, to standard error, into the notebook.
//
// A message is a 16-bit number (negative: an error, shown with "E" and its
// absolute value; otherwise "W") and an insert list: NUL-ended inserts one
// after another, closed by an empty insert. At most ten inserts are used.
// A text is "QVX%04d%c %s", at most 256 characters; resource texts place
// their inserts with "%1" to "%9" and "%0" (the tenth).
#pragma once
#include <cstdint>

#include "qvx/export.h"
#include "qvx/buildcmn/records.h"

// Size of a message text buffer (256 characters and the NUL).
#define QVX_MSG_TEXT_SIZE 257

// The current build (the build manager's running build), HandleError's
// fallback when given no build record. Read and set it through
// QvxCurrentBuild and QvxSetCurrentBuild (qvx/buildcmn/status.h), which keep the
// access atomic; reading or initialising a notebook does not set it.
QVX_API BUILDINFO* pBuildInfoGlobal;

// Builds the text of message `number` into text (QVX_MSG_TEXT_SIZE bytes).
// Texts come from the build record's resource library (pModuleInfo's
// hmodResDLL) or else from the module "QVXRES"; build may be null. A missing
// library or text never fails: a fixed text stands in. Returns 0.
QVX_API uint16_t compileErrMsg(int number, const char* inserts, char* text,
                               BUILDINFO* build);

// text holds a resource text on entry and "QVX%04d <text>" with the inserts
// placed on return (QVX_MSG_TEXT_SIZE bytes). The inserts are const char*
// arguments ended by a null pointer. Returns 0.
QVX_API uint16_t SubMsgStr(int number, char* text, ...);

// format holds "%d" (an int argument) and "%s" (a string argument; a null
// pointer adds no insert) items; other characters are skipped. Builds the
// insert list and then the text as compileErrMsg does. Returns 0.
QVX_API uint16_t CreateErrorMsg(BUILDINFO* build, char* text, int number,
                                const char* format, ...);

// Makes a message record (inserts as for CreateErrorMsg, the list at most
// 256 bytes with its separators), hands it to HandleError and frees it
// again: nothing downstream keeps the record. Returns 0.
QVX_API uint16_t LogError(BUILDINFO* build, int number, const char* format, ...);

// Shows a message record through the user-interface bridge. Progress
// numbers move the bar to their first insert, end numbers to 100 %; every
// other number marks the build (the notebook's sNumMsgs becomes 1). With no
// build record, the current build is used; with neither, nothing happens.
// Returns 1 in debug mode, else 0.
QVX_API uint16_t HandleError(BUILDINFO* build, ERRORDATA* record);

// Passes a message to the error writer with handle 0 and no component:
// numbers below 9000 (absolute) with their ten insert places, any other as
// message 9000 with the number as its insert. Returns 0.
QVX_API int DefaultErrorMsgHandler(void* ignored, int number, const char* inserts);

// There are no message boxes: the box's text ("QVXnnnnL", two blanks, the
// text after the fourth word) goes to standard error under the box title.
// Returns compileErrMsg's result.
QVX_API uint16_t PopUpErrorData(BUILDINFO* build, ERRORDATA* record);

// The message text and a newline on standard error, converted for the
// terminal. Returns the number of bytes written, negative when the write
// failed (a note then goes to standard output).
QVX_API int ToStderrErrorData(BUILDINFO* build, ERRORDATA* record);

// Hands a message packet to the user-interface bridge. Returns 0.
QVX_API int QvxWrite(void* ignored, const ErrorMsg* packet, void* ignored2);

// Appends the record to the notebook's message list and marks the notebook
// changed; a null record changes nothing. Returns 0.
QVX_API uint16_t LogErrorData(BBOINFO* notebook, ERRORDATA* record);

// Kept for callers of the old window interface: there are no windows.
QVX_API int Q7WinPostMsg(void* window, uint32_t message, uintptr_t first, uintptr_t second);
QVX_API int DisplayStdError(BUILDINFO* build, ERRORDATA* record);

// The message mark for messages that bypass HandleError. A stage that
// writes a message straight to the error writer (WriteErrorMsg) calls this
// afterwards, except for its debug-mode trace messages: any number that is
// not a status or end number sets the notebook's sNumMsgs to 1, which turns
// a successful build's end status into 1203. build may be null
// (the current build is used). Returns 1 when the build was marked, else 0.
QVX_API int QvxMarkMessage(BUILDINFO* build, int number);
