// Records what reaches the user-interface bridge during a test.
#include "uirecorder.h"

#include "qvx/qvxerror.h"
#include "qvx/qvxuijav.h"

namespace qvx::test {

std::vector<std::string> insertsOf(const char* list) {
  std::vector<std::string> out;
  // The body has just added a text, so its length plus one steps over its NUL. For "one", "two"
  // and the closing empty text, p moves 4, then 4, then stops. A null list gives no texts.
  for (const char* p = list; p != nullptr && *p != '\0'; p += out.back().size() + 1)
    out.emplace_back(p);
  return out;
}

namespace {
void onReport(void* context, int number, const char* component, const char* text) {
  static_cast<UiRecorder*>(context)->reports.push_back(
      {number, component != nullptr ? component : "", insertsOf(text)});
}
void onProgress(void* context, int percent) {
  static_cast<UiRecorder*>(context)->progress.push_back(percent);
}
void onWrite(void* context, uint32_t, int number, const char* component, const char* text) {
  static_cast<UiRecorder*>(context)->written.push_back(
      {number, component != nullptr ? component : "", text != nullptr ? text : ""});
}
}  // namespace

UiRecorder::UiRecorder() {
  // The callbacks get this object's address as context, which is why a recorder cannot be copied.
  QvxUiSink sink{onReport, onProgress, this};
  QvxSetUiSink(&sink);
  QvxSetErrorSink(onWrite, this);
}

UiRecorder::~UiRecorder() {
  // Both sinks go before the members do, so no later message reaches a dead recorder.
  QvxSetUiSink(nullptr);
  QvxSetErrorSink(nullptr, nullptr);
}

}  // namespace qvx::test
