// The end of the document, written once when the main level is popped: the
// body closes, the back matter (appendix and glossary headings, the
// glossary, the index) follows in the rear part, and the document element
// closes. Every line ends with CR LF.
#include "state/output.h"
#include "tags/tags.h"

namespace qvx::bifw {
namespace {

void SwitchedOnNewLine(const char* name, int on) {
  WriteNL(1);
  WriteTag_Switched(name, on);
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
  SwitchedOnNewLine("body", 0);
  SwitchedOnNewLine("rear", 1);
  for (int* heading : {&w.AppendixHeadBuffer, &w.GlossaryHeadBuffer}) {
    if (*heading == kNoBuffer) continue;
    MoveHeldBuffer(*heading);
    WriteNL(1);
  }
  if (w.GlossaryBuffer != kNoBuffer) {
    SwitchedOnNewLine("gl", 1);
    MoveHeldBuffer(w.GlossaryBuffer);
    SwitchedOnNewLine("gl", 0);
    MoveHeldBuffer(w.FootnoteGlossaryBuffer);
  }
  if (MainState() && MainState()->IndexEntry) SwitchedOnNewLine("index", 1);
  SwitchedOnNewLine("rear", 0);
  SwitchedOnNewLine("quirepk", 0);
  WriteNL(1);
  CloseBuffer(w.OOPsBuffer);
}

}  // namespace qvx::bifw
