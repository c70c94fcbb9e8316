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

uint8_t GetAlternateOutputType(WriterState& w) {
  if (w.AlternateDepth == 0) return kNoAlternate;
  return w.AlternateStack[w.AlternateDepth - 1].AltID;
}

}  // namespace qvx::bifw
