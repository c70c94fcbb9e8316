// The user-interface bridge's two entries, re-exported by the common services as plain forwarders.
#include "qvx/qvxuijav.h"

// They reach the bridge by the names only it exports: the names below are
// exported by the bridge too, and a call by them could come back here.
QVX_API void qvxReportMessage(int number, const char* component, const char* text) {
  QvxUiReportMessage(number, component, text);
}

QVX_API void qvxUpdateProgressBar(int percent) { QvxUiUpdateProgressBar(percent); }
