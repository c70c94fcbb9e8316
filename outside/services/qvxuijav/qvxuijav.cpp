// The user-interface bridge: forwards messages and progress to the sink the
// caller registered; without one they go nowhere.
#include "qvx/qvxuijav.h"

#include <mutex>

namespace {

std::mutex sinkLock;
QvxUiSink currentSink{};

QvxUiSink sinkCopy() {
  std::lock_guard<std::mutex> guard(sinkLock);
  return currentSink;
}

}  // namespace

QVX_API void QvxUiReportMessage(int number, const char* component, const char* text) {
  QvxUiSink sink = sinkCopy();
  if (sink.report) sink.report(sink.context, number, component, text);
}

QVX_API void QvxUiUpdateProgressBar(int percent) {
  QvxUiSink sink = sinkCopy();
  if (sink.progress) sink.progress(sink.context, percent);
}

QVX_API void qvxReportMessage(int number, const char* component, const char* text) {
  QvxUiReportMessage(number, component, text);
}

QVX_API void qvxUpdateProgressBar(int percent) { QvxUiUpdateProgressBar(percent); }

QVX_API void QvxSetUiSink(const QvxUiSink* sink) {
  std::lock_guard<std::mutex> guard(sinkLock);
  currentSink = sink ? *sink : QvxUiSink{};
}
