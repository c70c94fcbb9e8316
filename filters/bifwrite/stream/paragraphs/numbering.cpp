// Generated numbering: in a plain paragraph, an alert or a term list the
// number text makes the paragraph a list item with that number.
#include "state/output.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/spill.h"
#include "stream/input/handlers.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

bool TakesListItems(uint8_t category) {
  return category == kNoRule || category == kAlertRule || category == kTermListRule;
}

}  // namespace

int tt_PGN(WriterState& w) {
  ClearPrematureNumbering(w);
  StateType* state = CurrentState(w);
  if (state) {
    state->Navigator.AutoNumberingOn = true;
    if (!InsideTable(w, *state) && TakesListItems(state->Navigator.RuleCategory)) {
      ResetBuffer(w, state->ParagraphBuffer);  // the number's text begins now
      state->AnyParagraphText = 0;
      state->List.Item = 1;
    }
  }
  x_icf();
  return 0;
}

int tt_EPN(WriterState& w) {
  StateType* state = CurrentState(w);
  if (state) {
    state->Navigator.AutoNumberingOn = false;
    if (state->List.Item) {
      state->List.Nomen.clear();
      if (state->AnyParagraphText)
        FromBufferToParaNomen(w, state->ParagraphBuffer, state->List.Nomen);
      ResetBuffer(w, state->ParagraphBuffer);
      if (state->List.Nomen.empty()) state->List.Item = 0;  // no number: an ordinary paragraph
    }
  }
  x_icf();
  return 0;
}

}  // namespace qvx::bifw
