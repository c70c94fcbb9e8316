// Positioned objects (frames): their text is collected in a level of its
// own and, at their end, joins the enclosing list item or the document.
#include "qvx/filt/icfread.h"
#include "state/output.h"
#include "stream/input/handlers.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

void EndParagraphForced(WriterState& w, StateType& state) {
  state.ForcedICFCall = 1;
  tt_HNL(w);
}

}  // namespace

int tt_APO(WriterState& w) {
  x_icf();
  StateType* state = CurrentState(w);
  if (!state) return 0;
  if (state->List.StackTop > 0 && !state->List.Item) FlushAndWrite_ListStack(w);
  PushState(w, kPositionedObject, kNoBuffer);
  return 0;
}

int tt_APF(WriterState& w) {
  if (!TakeForcedCall(w)) x_icf();
  StateType* object = CurrentState(w);
  if (!object || object->DocID != kPositionedObject) return 0;
  EndDiversionsOfLevel(w);
  if (object->HasContent()) EndParagraphForced(w, *object);
  int text = PopState(w);
  StateType* enclosing = CurrentState(w);
  if (!enclosing) {
    CloseBuffer(text);
    return 0;
  }
  if (enclosing->HasContent() && !InsideTable(w, *enclosing))
    EndParagraphForced(w, *enclosing);
  else if (enclosing->AnythingInTheBuffer && !enclosing->List.Item)
    FromBufferToDocument(w, enclosing->ParagraphBuffer);
  if (text == kNoBuffer) return 0;
  if (enclosing->List.Item)
    FromBufferToParagraph(w, text);
  else
    FromBufferToDocument(w, text);
  CloseBuffer(text);
  return 0;
}

}  // namespace qvx::bifw
