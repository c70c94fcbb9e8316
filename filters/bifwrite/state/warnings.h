// Warnings of the write filter: to the outside error writer with message
// handle 0 and component "FIL"; they never end the conversion. A cut-off
// stream is the one error of the stream's own that fails it.
#pragma once
#include "qvx/buildcmn/stagemsg.h"
#include "state/state.h"
#include "qvx/msgnumbers.h"

namespace qvx::bifw {

enum WarningNumber : int {
  kMsgBadCommand = msgno::k7001,            // "Bad command", "Bad command parameters"
  kMsgNoStyleSheet = msgno::kNoStyleSheet,  // "No style sheet."
  kMsgGlossaryHeadings = msgno::k7017,      // "More than one glossary heading."
  kMsgMalformedRecords =
      msgno::kDamagedRecordsOfIntermediateStreamWereSkippedConversion,  // damaged records of the stream, counted
  kMsgStrayControlBytes =
      msgno::kControlCharactersThatStartNoRecordWereDropped,        // control bytes dropped from the text, counted
  kMsgRulesFile = msgno::kRulesFileCannotBeReadNoParagraphStyle,    // the rules file cannot be read
  kMsgCommentWithoutEnd = msgno::kTextOfCommentStyleHasNoEndIn,     // a comment style's text has no end record
  kMsgStreamCutOff = msgno::kIntermediateStreamEndsInsideRecordThatStartsAt,  // a record ends before its end: the conversion fails
  kMsgNativeFrameGraphic = msgno::kNativeFrameGraphicNotSupported,  // "Native Frame Graphic not Supported"
  kMsgPictureNameComma =
      msgno::kPictureIsLeftOutCommaInItsName,              // a picture name that would shift the catalog's fields
  kMsgIncludeRefused = msgno::kIncludedDocumentIsLeftOut,  // an included document past the nesting limit or itself
  kMsgInputNestedTooDeep =
      msgno::kMoreThanAreNestedInInputOfIntermediate,  // an input function or copy past its stack, counted only
};

// The filter step's warnings leave the build's mark alone: only the
// converter's messages decide between the two success statuses.
template <typename... Inserts>
void ReportWarning(const WriterState& w, int number, const char* format, Inserts... inserts) {
  writeStageMessage({w.ErrorMessageThread, "FIL", nullptr}, MessageMark::kNoMark, number, format, inserts...);
}

}  // namespace qvx::bifw
