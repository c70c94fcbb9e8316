// The outside user-interface bridge: messages and the progress bar go to a
// sink the caller registers (bookbuild shows them); without one they go
// nowhere.
#pragma once
#include "qvx/export.h"

// number: message number; component: three letters or null; text: a text or
// an insert list (NUL-separated, ended by an empty insert).
QVX_API void qvxReportMessage(int number, const char* component, const char* text);
QVX_API void qvxUpdateProgressBar(int percent);

// The same two entries under names that only the bridge exports: the common
// services re-export qvxReportMessage and qvxUpdateProgressBar as
// forwarders, and a forwarder calling those names could reach itself.
QVX_API void QvxUiReportMessage(int number, const char* component, const char* text);
QVX_API void QvxUiUpdateProgressBar(int percent);

struct QvxUiSink {
  void (*report)(void* context, int number, const char* component, const char* text);
  void (*progress)(void* context, int percent);
  void* context;
};
QVX_API void QvxSetUiSink(const QvxUiSink* sink);  // null removes it
