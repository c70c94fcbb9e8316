// The end of the document, written once when the main level is popped: the
// body closes, the back matter (appendix and glossary headings, the
// glossary, the index) follows in the rear part, and the document element
// closes. Every line ends with CR LF.
#include "state/output.h"
#include "tags/tags.h"

namespace qvx::bifw {
namespace {

void SwitchedOnNewLine(WriterState& w, int tag) {
  WriteNL(w, 1);
  WriteTag_Switched(w, tag);
}

// A held buffer joins the paragraph buffer and is closed.
void MoveHeldBuffer(WriterState& w, int& buffer) {
  if (buffer == kNoBuffer) return;
  FromBufferToParagraph(w, buffer);
  CloseBuffer(buffer);
}

}  // namespace

void WriteDocumentEnd(WriterState& w, StateType&) {
  CheckForPendingTableCaptions(w);
  if (!w.WroteBody) WriteTag_BODY(w);
  SwitchedOnNewLine(w, TAG_E_BODY);
  SwitchedOnNewLine(w, TAG_REAR);
  for (int* heading : {&w.AppendixHeadBuffer, &w.GlossaryHeadBuffer}) {
    if (*heading == kNoBuffer) continue;
    MoveHeldBuffer(w, *heading);
    WriteNL(w, 1);
  }
  if (w.GlossaryBuffer != kNoBuffer) {
    SwitchedOnNewLine(w, TAG_GL);
    MoveHeldBuffer(w, w.GlossaryBuffer);
    SwitchedOnNewLine(w, TAG_E_GL);
    MoveHeldBuffer(w, w.FootnoteGlossaryBuffer);
  }
  if (MainState(w) && MainState(w)->IndexEntry) SwitchedOnNewLine(w, TAG_INDEX);
  SwitchedOnNewLine(w, TAG_E_REAR);
  SwitchedOnNewLine(w, TAG_E_QUIREPK);
  WriteNL(w, 1);
  CloseBuffer(w.OOPsBuffer);
}

}  // namespace qvx::bifw
