// Progress, status and the two words a caller stops a build with.
//
// Cancel: the caller sets fAbortFlag to 1; every stage polls it.
// Terminate: the caller sets fTerminateProcess to 1; the next SendStatus
// clears it and calls the terminate hook with -5002. The converter installs
// the hook while a conversion runs (so these services never link to it);
// the hook unwinds the conversion to its entry and does not return. With no
// hook installed the terminate word is taken as a cancel: fAbortFlag is set
// and the status call goes on, so the build still ends with one end status.
#pragma once
#include <cstdint>

#include "qvx/export.h"
#include "qvx/msgnumbers.h"
#include "qvx/buildcmn/records.h"

// Status numbers of a build, in the order they are sent; named, and listed
// by role, in the header generated from the message catalogue.
enum QvxStatusNumber : int {
  kQvxStatusStart = qvx::msgno::kBookBuildHasStarted,                // build driver, 0 %
  kQvxStatusReadFilter = qvx::msgno::kReadingSourceDocument,         // BIF step, 1 %
  kQvxStatusWriteFilter = qvx::msgno::kConvertingDocumentIntoBookInputFormat,  // BIF step, 37 %
  kQvxStatusPass0 = qvx::msgno::kFormattingTextOfBook,               // converter, 40 %
  kQvxStatusPass1 = qvx::msgno::kCreatingTopicsAndReferencesOfBook,  // converter, 56 %
  kQvxStatusPictures = qvx::msgno::kConvertingPicturesOfBook,        // converter, 59 %
  kQvxStatusBookFile = qvx::msgno::kWritingBookFileAndItsSearchIndex,  // converter, 85 %
  kQvxEndDone = qvx::msgno::kBookWasBuiltSuccessfully,               // 100 %, no counted message
  kQvxEndCancelled = qvx::msgno::kBookBuildWasCancelled,             // 0 %
  kQvxEndFailed = qvx::msgno::kBookBuildEndedBecauseOfError,         // the failure code as the percentage
  kQvxEndDoneWithMessages = qvx::msgno::kBookWasBuiltWithMessagesCheckMessagesOf  // 100 %, messages counted
};

namespace qvx {
// A status a stage sends as it starts (1099, 1009, 1002, 1012 ... 1018).
inline bool isStageStatus(int number) { return msgno::listed(msgno::kStageStatuses, number); }
// A status whose first insert is the percentage the bar moves to.
inline bool isProgressStatus(int number) {
  return msgno::listed(msgno::kProgressStatuses, number);
}
// One of the four end statuses of a build.
inline bool isEndStatus(int number) { return msgno::listed(msgno::kEndStatuses, number); }
}  // namespace qvx

// The one build that runs in this process (pBuildInfoGlobal), held here
// for every library: the build manager makes its build current for the
// length of the build and clears it at the end; the filters' status callback
// polls its cancel word, and messages without a build record go to it. Null
// between builds.
QVX_API BUILDINFO* QvxCurrentBuild(void);
// Makes build the current one (null: none); returns the one it replaces.
QVX_API BUILDINFO* QvxSetCurrentBuild(BUILDINFO* build);

// The code the terminate hook is called with.
#define QVX_TERMINATE_CODE (-qvx::msgno::kBookBuildWasStopped)

// Called by SendStatus when it finds the terminate word set; must not return
// (it unwinds the running conversion).
typedef void (*QvxTerminateHook)(int code);
// Installs hook (null removes it); returns the hook it replaces.
QVX_API QvxTerminateHook QvxSetTerminateHook(QvxTerminateHook hook);

// Moves the progress bar to percent and writes the status number to the
// error writer with an empty format; acts on the terminate word first.
// Returns 0.
QVX_API uint16_t SendStatus(BUILDINFO* build, int number, int percent);
