// Positioned objects (frames): their text is collected in a level of its
// own and, at their end, joins the enclosing list item or the document.
#include "qvx/filt/icfread.h"
#include "state/output.h"
#include "stream/handlers.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

void EndParagraphForced(StateType& state) {
  state.ForcedICFCall = 1;
  tt_HNL();
}

}  // namespace

int tt_APO() {
  x_icf();
  StateType* state = CurrentState();
  if (!state) return 0;
  if (state->List.StackTop > 0 && !state->List.Item) FlushAndWrite_ListStack();
  PushState(kPositionedObject, kNoBuffer);
  return 0;
}

int tt_APF() {
  x_icf();
  StateType* object = CurrentState();
  if (!object || object->DocID != kPositionedObject) return 0;
  if (object->HasContent()) EndParagraphForced(*object);
  int text = PopState();
  StateType* enclosing = CurrentState();
  if (!enclosing) {
    CloseBuffer(text);
    return 0;
  }
  if (enclosing->HasContent() && !InsideTable(*enclosing))
    EndParagraphForced(*enclosing);
  else if (enclosing->AnythingInTheBuffer && !enclosing->List.Item)
    FromBufferToDocument(enclosing->ParagraphBuffer);
  if (text == kNoBuffer) return 0;
  if (enclosing->List.Item)
    FromBufferToParagraph(text);
  else
    FromBufferToDocument(text);
  CloseBuffer(text);
  return 0;
}

}  // namespace qvx::bifw
