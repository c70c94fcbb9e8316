// Warnings of the write filter: to the outside error writer with message
// handle 0 and component "FIL"; they never end the conversion. A cut-off
// stream is the one error of the stream's own that fails it.
#pragma once
#include "qvx/qvxerror.h"
#include "state/state.h"

namespace qvx::bifw {

enum WarningNumber : int {
  kMsgBadCommand = 7001,         // "Bad command", "Bad command parameters"
  kMsgNoStyleSheet = 7003,       // "No style sheet."
  kMsgGlossaryHeadings = 7017,   // "More than one glossary heading."
  kMsgMalformedRecords = 7024,   // damaged records of the stream, counted
  kMsgStrayControlBytes = 7025,  // control bytes dropped from the text, counted
  kMsgRulesFile = 7026,          // the rules file cannot be read
  kMsgCommentWithoutEnd = 7027,  // a comment style's text has no end record
  kMsgStreamCutOff = 7028,       // a record ends before its end: the conversion fails
  kMsgNativeFrameGraphic = 7023, // "Native Frame Graphic not Supported"
  kMsgPictureNameComma = 7041,   // a picture name that would shift the catalog's fields
  kMsgIncludeRefused = 7042,     // an included document past the nesting limit or itself
  kMsgInputNestedTooDeep = 7047, // an input function or copy past its stack, counted only
};

template <typename... Inserts>
void ReportWarning(const WriterState& w, int number, const char* format, Inserts... inserts) {
  WriteErrorMsg(w.ErrorMessageThread, number, "FIL", format, inserts...);
}

}  // namespace qvx::bifw
