// Alternate output: the text of glossary and appendix headings, comments
// and hidden text is diverted into buffers of its own, and the level's
// buffers are given back when the diversion ends.
#include "state/output.h"
#include "tags/tags.h"

namespace qvx::bifw {

void PushAlternateOutput(WriterState& w, int documentBuffer, uint8_t kind) {
  StateType* state = CurrentState(w);
  if (!state || w.AlternateDepth >= kMaxAlternateOutputs) {
    ++w.AlternateOverflow;
    return;
  }
  if (state->List.StackTop > 0) FlushAndWrite_ListStack(w);
  int paragraph = OpenBuffer(kMainParagraphSize);
  int document = documentBuffer != kNoBuffer ? documentBuffer : OpenBuffer(kMainParagraphSize);
  if (paragraph == kNoBuffer || document == kNoBuffer) {
    CloseBuffer(paragraph);
    if (documentBuffer == kNoBuffer) CloseBuffer(document);
    ++w.AlternateOverflow;
    return;
  }
  AlternateOutputEntry& entry = w.AlternateStack[w.AlternateDepth++];
  entry.SavedDocBuffer = state->SubdocumentBuffer;
  entry.SavedParaBuffer = state->ParagraphBuffer;
  entry.AltID = kind;
  entry.Level = w.Depth;
  state->ParagraphBuffer = paragraph;
  state->SubdocumentBuffer = document;
}

int PopAlternateOutput(WriterState& w) {
  if (w.AlternateOverflow > 0) {
    --w.AlternateOverflow;
    return kNoBuffer;
  }
  // The buffers go back to the level they were taken from, never to
  // another: a diversion a deeper level tries to end stays open.
  if (AlternateOutputLevel(w) != w.Depth) return kNoBuffer;
  return PopOpenedAlternateOutput(w);
}

int PopOpenedAlternateOutput(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state || w.AlternateDepth == 0) return kNoBuffer;
  if (state->List.StackTop > 0) FlushAndWrite_ListStack(w);
  MoveBuffer(state->ParagraphBuffer, state->SubdocumentBuffer);
  CheckForPendingTableCaptions(w);
  CloseBuffer(state->ParagraphBuffer);
  AlternateOutputEntry& entry = w.AlternateStack[--w.AlternateDepth];
  int diverted = state->SubdocumentBuffer;
  state->SubdocumentBuffer = entry.SavedDocBuffer;
  state->ParagraphBuffer = entry.SavedParaBuffer;
  entry = AlternateOutputEntry{};
  return diverted;
}

int AlternateOutputLevel(const WriterState& w) {
  return w.AlternateDepth == 0 ? 0 : w.AlternateStack[w.AlternateDepth - 1].Level;
}

bool InsideDroppedText(const WriterState& w) {
  for (int at = 0; at < w.AlternateDepth; ++at) {
    uint8_t kind = w.AlternateStack[at].AltID;
    if (kind == kCommentText || kind == kHiddenText) return true;
  }
  return false;
}

namespace {

int& HeadBuffer(WriterState& w, uint8_t kind) {
  return kind == kAppendixHeading ? w.AppendixHeadBuffer : w.GlossaryHeadBuffer;
}

}  // namespace

void OpenHeadingDiversion(WriterState& w, uint8_t kind) {
  if (InsideDroppedText(w)) {
    PushAlternateOutput(w, kNoBuffer, kind);
    return;
  }
  int& head = HeadBuffer(w, kind);
  int depth = w.AlternateDepth;
  PushAlternateOutput(w, head, kind);
  if (w.AlternateDepth > depth) head = kNoBuffer;  // the diversion holds them now
}

void KeepHeadingText(WriterState& w, uint8_t kind, int buffer) {
  if (buffer == kNoBuffer) return;
  if (InsideDroppedText(w)) {
    CloseBuffer(buffer);
    return;
  }
  int& head = HeadBuffer(w, kind);
  if (head == kNoBuffer) {
    head = buffer;
    return;
  }
  MoveBuffer(buffer, head);
  CloseBuffer(buffer);
}

uint8_t GetAlternateOutputType(WriterState& w) {
  if (w.AlternateDepth == 0) return kNoAlternate;
  return w.AlternateStack[w.AlternateDepth - 1].AltID;
}

}  // namespace qvx::bifw
