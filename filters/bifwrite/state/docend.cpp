// The end of the document, written once when the main level is popped: the
// body closes, the back matter (appendix and glossary headings, the
// glossary, the index) follows in the rear part, and the document element
// closes. Every line ends with CR LF.
#include "state/output.h"
#include "tags/tags.h"

namespace qvx::bifw {
namespace {

void SwitchedOnNewLine(int tag) {
  WriteNL(1);
  WriteTag_Switched(tag);
}

// A held buffer joins the paragraph buffer and is closed.
void MoveHeldBuffer(int& buffer) {
  if (buffer == kNoBuffer) return;
  FromBufferToParagraph(buffer);
  CloseBuffer(buffer);
}

}  // namespace

void WriteDocumentEnd(StateType&) {
  WriterState& w = Writer();
  CheckForPendingTableCaptions();
  if (!w.WroteBody) WriteTag_BODY();
  SwitchedOnNewLine(TAG_E_BODY);
  SwitchedOnNewLine(TAG_REAR);
  for (int* heading : {&w.AppendixHeadBuffer, &w.GlossaryHeadBuffer}) {
    if (*heading == kNoBuffer) continue;
    MoveHeldBuffer(*heading);
    WriteNL(1);
  }
  if (w.GlossaryBuffer != kNoBuffer) {
    SwitchedOnNewLine(TAG_GL);
    MoveHeldBuffer(w.GlossaryBuffer);
    SwitchedOnNewLine(TAG_E_GL);
    MoveHeldBuffer(w.FootnoteGlossaryBuffer);
  }
  if (MainState() && MainState()->IndexEntry) SwitchedOnNewLine(TAG_INDEX);
  SwitchedOnNewLine(TAG_E_REAR);
  SwitchedOnNewLine(TAG_E_QUIREPK);
  WriteNL(1);
  CloseBuffer(w.OOPsBuffer);
}

}  // namespace qvx::bifw
