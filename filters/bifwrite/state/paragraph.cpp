// The paragraph end and the tab: the collected paragraph gets its start tag
// and moves into the document; a tab becomes a position or a space.
#include "stream/input/handlers.h"
#include "state/output.h"
#include "qvx/filt/icfread.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// Moves output held back until the paragraph's end into the document. Closing the buffer sets its
// number to -1, so the next paragraph end finds nothing to write again.
void WriteHeldAfterParagraph(WriterState& w, int& buffer, bool asParagraph) {
  if (buffer == kNoBuffer) return;
  if (asParagraph) {
    WriteNL(w, 0);
    BeginTag(w, TAG_P, 0);
    EndTag(w, 0);
    WriteNL(w, 0);
  }
  FromBufferToDocument(w, buffer);
  CloseBuffer(buffer);
}

// The text waits in the paragraph buffer while tags go straight to the document, so the start tag
// can be chosen here, after the text was read. Highlights are ended first, then comes the tag,
// then the text, then whatever was held for after it.
void EndParagraphWithContent(WriterState& w, StateType& state) {
  if (!state.DontAssertCharacterAttributes) {
    AssertPendingCharacterAttributes(w, 0, state.CharacterAttribute.HighlightFlags);
    state.CharacterAttribute.HighlightFlags = 0;
  }
  if (state.List.Item) {
    WriteTag_ListType(w);
    WriteTag_Li(w);
    state.List.Item = 0;
  } else if (state.DocID != kFootnote || state.FootnoteLeadWritten) {
    // A footnote's first paragraph follows its start tag as it is; a later
    // one is a paragraph of its own, so that paragraphs never run together.
    WriteTag_P(w);
  }
  FromBufferToDocument(w, state.ParagraphBuffer);
  if (state.DocID == kFootnote) state.FootnoteLeadWritten = 1;
  WriteHeldAfterParagraph(w, state.Navigator.ISPOTBuffer, true);
  WriteHeldAfterParagraph(w, state.FootnoteBuffer, false);
  if (!state.Navigator.EndGraphString.empty()) CloseNavigatorTag(w);
  state.SpaceBefore = 0;
  // A negative space counts as none: -120 is kept as 0.
  state.LastParaSpaceAfter = state.SpaceAfter > 0 ? state.SpaceAfter : 0;
  state.SpaceAfter = 0;
  state.EmptyParagraphCount = 0;
  RulerType& ruler = state.Ruler;
  ruler.CharacterPosition = ruler.CharacterPositionFromIndent = 0;
  ruler.TabPosition = ruler.LastOffset = 0;
}

// No text is moved. For an HNP code only the list item is cleared; the ruler and borders stay as
// they are.
void EndEmptyParagraph(WriterState& w, StateType& state, bool forced) {
  static const int32_t kHNP = StrToIcfCode("HNP");
  state.List.Item = 0;
  if (w.ICFcode == kHNP) return;
  // LastParagraphEndForced still describes the previous end here, as ParagraphEnd updates it only
  // afterwards. A forced end, or the one right after it, is therefore not counted.
  if (!forced && !w.LastParagraphEndForced) ++state.EmptyParagraphCount;
  RulerType& ruler = state.Ruler;
  ruler.IndentPending = ruler.FirstIndent = ruler.RestIndent = ruler.RightIndent = 0;
  ruler.TabPosition = ruler.LastOffset = ruler.CharacterPosition = 0;
  if (state.ContinuingParagraphBorders &&
      (state.BorderOffOnEmptyParagraph || state.BorderOffBeforeHNL ||
       ParagraphBordersOffAhead())) {
    state.BorderOffOnEmptyParagraph = 1;
    WriteTag_P_Simplified(w);
    // Clearing all three lets the next empty paragraph pass without writing this tag again.
    state.ContinuingParagraphBorders = state.BorderOffOnEmptyParagraph =
        state.BorderOffBeforeHNL = 0;
  }
}

}  // namespace

// A forced call has no record of its own, so its fields must not be read.
int tt_HNL(WriterState& w) {
  StateType* state = CurrentState(w);
  bool forced = state && state->ForcedICFCall != 0;
  return ParagraphEnd(w, forced, !forced);
}

int ParagraphEnd(WriterState& w, bool forced, bool fromRecord) {
  StateType* state = CurrentState(w);
  if (!state) return 0;
  // A forced end is dropped while a list item is open; the item stays set for the next end that
  // comes from a record.
  if (forced && state->List.Item) {
    state->ForcedICFCall = 0;
    w.LastParagraphEndForced = 0;
    return 0;
  }
  // Entry 0 is the bottom of the list stack, so only a higher top means open lists. They are
  // written out before a paragraph that is no item.
  if (state->List.StackTop > 0 && !state->List.Item) FlushAndWrite_ListStack(w);
  if (fromRecord) {
    // A first field other than 0 makes the record a line end only.
    if (get_dec() > 0) {
      if (InsideTable(w, *state)) WriteTag_HRT(w);
      x_icf();
      return 0;
    }
    x_icf();
  }
  // Taken before the call below, which works on the same command state; the restart further down
  // depends on it.
  bool commandFinished = state->Navigator.AlternateCommandBufferInUse;
  HandleAlternativeBuffer(w, *state, true);
  if (InsideTable(w, *state))
    WriteTag_HRT(w);
  else if (state->HasContent())
    EndParagraphWithContent(w, *state);
  else
    EndEmptyParagraph(w, *state, forced);

  // Alignment lasts for one paragraph, so both the current and the pending values go back to left.
  state->ParagraphAttribute.LocalAlignment = state->ParagraphAttribute.ParagraphAlignment = 0;
  state->PendingParagraphAttribute.LocalAlignment = 0;
  state->PendingParagraphAttribute.ParagraphAlignment = 0;
  NavigatorType& nav = state->Navigator;
  // Once STFSeen is set the category ends with this paragraph, except for a term list rule not yet
  // used. A command style thus restarts only while STFSeen is unset.
  if (nav.STFSeen && !(nav.RuleCategory == kTermListRule && !nav.TermListUsed))
    nav.RuleCategory = kNoRule;
  // The next paragraph of the same command style is a command again.
  if (commandFinished && nav.RuleCategory == kCommandRule) SetupAlternativeBuffer(*state);
  w.LastParagraphEndForced = forced ? 1 : 0;
  state->ForcedICFCall = 0;
  state->Ruler.NewLineGeneratorSeen = 0;
  return 0;
}

int tt_TAB(WriterState& w) {
  StateType* state = CurrentState(w);
  bool forced = state && state->ForcedICFCall != 0;
  return Tab(w, forced, !forced);
}

int Tab(WriterState& w, bool forced, bool fromRecord) {
  StateType* state = CurrentState(w);
  if (!state) return 0;
  if (fromRecord) x_icf();
  state->ForcedICFCall = 0;
  if (state->List.Item) return 0;
  RulerType& ruler = state->Ruler;
  // One tab is swallowed after an indent; the next one moves normally.
  if (ruler.CharacterPositionFromIndent) {
    ruler.CharacterPositionFromIndent = 0;  // an indent already moved there
    return 0;
  }
  bool heading = state->Navigator.RuleCategory == kTopicRule;
  bool found = false;
  int32_t stop = 0;
  // Takes the first stop strictly beyond the position, so the stops must ascend. With stops 720,
  // 1440 and 2160, a tab at 1440 goes to 2160.
  for (int i = 0; i < ruler.TabCount && i < static_cast<int>(ruler.TabStops.size()); ++i) {
    if (static_cast<int64_t>(ruler.TabStops[i]) > ruler.CharacterPosition) {
      stop = static_cast<int32_t>(ruler.TabStops[i]);
      found = true;
      break;
    }
  }
  if (!found || heading) {
    PutParsedCharacter(w, ' ');
    return 0;
  }
  int32_t position = stop;
  // A pending indent overrides the stop: at position 300 with stop 1440 and RestIndent 720, the
  // tab goes to 720.
  if (ruler.IndentPending && !forced && ruler.RestIndent >= ruler.CharacterPosition)
    position = ruler.RestIndent;
  // Reached with 0 when a pending indent has RestIndent 0 at position 0; nothing moves then.
  if (position < 1) return 0;
  if (InsideTable(w, *state)) {
    PutParsedCharacter(w, ' ');
  } else {
    // No character is written here, only the ruler moves.
    ruler.TabPosition = position;
    ruler.CharacterPosition = position;
  }
  return 0;
}

}  // namespace qvx::bifw
