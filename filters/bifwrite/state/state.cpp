// Nesting levels: each sub-document (footnote, positioned object, table
// cell, header or footer, link or description text) collects its text in a
// level of its own, pushed at its start record and popped at its end.
#include <stdexcept>

#include "state/output.h"
#include "qvx/filt/spill.h"
#include "qvx/rulesio.h"
#include "stream/input/handlers.h"
#include "tags/tags.h"

namespace qvx::bifw {
namespace {

constexpr int32_t kSubDocumentSize = 1280;

// Zeroes the level and opens its buffers; false when a buffer can't be had
// (nothing stays open then).
bool AbleToInitializeState(StateType& state, int buffer, bool mainLevel) {
  state = StateType{};
  state.ParagraphBuffer = OpenBuffer(kMainParagraphSize);
  if (state.ParagraphBuffer == kNoBuffer) return false;
  if (buffer != kNoBuffer) {
    state.SubdocumentBuffer = buffer;
    return true;
  }
  state.SubdocumentBuffer = OpenBuffer(mainLevel ? kMainDocumentSize : kSubDocumentSize);
  if (state.SubdocumentBuffer != kNoBuffer) return true;
  CloseBuffer(state.ParagraphBuffer);
  return false;
}

}  // namespace

bool InsideTable(const WriterState& w, const StateType& state) {
  return state.DocID == kTableCell || w.ProcessingATable;
}

void WriterState::RulesFree::operator()(RULESDATA* rules) const { FreeRULESDATA(rules); }

namespace {
// The state of the conversion that runs: set only by WriterScope.
thread_local WriterState* boundWriter = nullptr;
}  // namespace

WriterScope::WriterScope(WriterState& state) : previous_(boundWriter) { boundWriter = &state; }

WriterScope::~WriterScope() { boundWriter = previous_; }

WriterState& Writer() {
  if (!boundWriter) throw std::logic_error("no write filter conversion is running");
  return *boundWriter;
}

StateType* StateBelow(WriterState& w, int below) {
  int index = w.Depth - 1 - below;
  if (below < 0 || index < 0) return nullptr;
  return w.StateStack[index].get();
}

StateType* MainState(WriterState& w) { return w.Depth > 0 ? w.StateStack[0].get() : nullptr; }

bool AtMainDocumentLevel(WriterState& w) { return w.Depth == 1; }

void PushState(WriterState& w, uint8_t kind, int buffer) {
  StateType* previous = CurrentState(w);
  if (kind != kMainDocument && kind != kTableCell && !w.ProcessingATable)
    CheckForPendingTableCaptions(w);
  if (w.Depth >= kMaxStateLevels) {
    ++w.StateOverflow;
    return;
  }
  auto state = std::make_unique<StateType>();
  if (!AbleToInitializeState(*state, buffer, w.Depth == 0)) {
    ++w.StateOverflow;
    return;
  }
  state->DocID = kind;
  if (previous) {
    state->List.Item = previous->List.Item;
    state->sInputFileType = previous->sInputFileType;
    if ((kind == kTableCell || w.ProcessingATable) && kind != kDescriptionText) {
      state->CharacterAttribute = previous->CharacterAttribute;
      state->PendingCharacterAttribute = previous->PendingCharacterAttribute;
    }
  }
  w.StateStack[w.Depth++] = std::move(state);
}

int PopState(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return kNoBuffer;
  EndDiversionsOfLevel(w);
  if (state->List.StackTop > 0) FlushAndWrite_ListStack(w);
  if (state->DocID == kMainDocument && w.Depth == 1 && w.StateOverflow == 0) {
    WriteDocumentEnd(w, *state);
  } else {
    // Highlights never stay open across the end of a sub-document.
    AssertPendingCharacterAttributes(w, 0, state->CharacterAttribute.HighlightFlags);
    state->CharacterAttribute.HighlightFlags = 0;
    if (state->DocID != kTableCell && !w.ProcessingATable) CheckForPendingTableCaptions(w);
  }
  if (w.StateOverflow > 0) {
    --w.StateOverflow;
    return kNoBuffer;
  }
  FromBufferToDocument(w, state->ParagraphBuffer);
  CloseBuffer(state->ParagraphBuffer);
  int document = state->SubdocumentBuffer;
  StateType* below = StateBelow(w, 1);
  if (below && InsideTable(w, *state)) {
    below->CharacterAttribute = state->CharacterAttribute;
    below->PendingCharacterAttribute = state->PendingCharacterAttribute;
  }
  w.StateStack[--w.Depth].reset();
  return document;
}

}  // namespace qvx::bifw
