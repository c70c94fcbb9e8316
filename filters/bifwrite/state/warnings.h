// Warnings of the write filter: to the outside error writer with message
// handle 0 and component "FIL"; they never end the conversion.
#pragma once
#include "qvx/qvxerror.h"
#include "state/state.h"

namespace qvx::bifw {

enum WarningNumber : int {
  kMsgNoStyleSheet = 7003,       // "No style sheet."
  kMsgMalformedRecords = 7024,   // damaged records of the stream, counted
  kMsgStrayControlBytes = 7025,  // control bytes dropped from the text, counted
  kMsgRulesFile = 7026,          // the rules file cannot be read
};

template <typename... Inserts>
void ReportWarning(int number, const char* format, Inserts... inserts) {
  WriteErrorMsg(Writer().ErrorMessageThread, number, "FIL", format, inserts...);
}

}  // namespace qvx::bifw
