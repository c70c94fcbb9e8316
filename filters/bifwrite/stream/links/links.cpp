// Cross-reference anchors and references, index entries, comments and
// hidden text.
#include <cctype>
#include <string>

#include "state/output.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "stream/input/handlers.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr int32_t kFirstIndexLevel = 32;
constexpr int32_t kLastIndexLevel = 63;
constexpr int32_t kDeepestIndexLevel = 3;
constexpr int32_t kMarkedTextSize = 1024;
constexpr int kEntryStart[kDeepestIndexLevel] = {TAG_I1, TAG_I2, TAG_I3};
constexpr int kEntryEnd[kDeepestIndexLevel] = {TAG_E_I1, TAG_E_I2, TAG_E_I3};

int32_t Code(const char* text) { return StrToIcfCode(text); }

// Whether this call is the terminator of the record the level waits for.
bool AtTerminator(const StateType& state, int32_t code) {
  return state.WaitingForThisICFToTerminate == code &&
         (state.LastCharRead == ICF_US || state.LastCharRead == ICF_RS);
}

// Highlights switched before a record are written before what it writes.
void BringHighlightsUpToDate(WriterState& w, StateType& state) {
  MakePendingCharacterAttributesCurrent(w);
  int32_t pending = state.PendingCharacterAttribute.HighlightFlags;
  int32_t& current = state.CharacterAttribute.HighlightFlags;
  if (pending == current) return;
  AssertPendingCharacterAttributes(w, pending, current);
  current = pending;
}

// A target name beginning "_Toc" (any case) marks a table-of-contents entry.
bool NameIsTableOfContentsMark() {
  static constexpr char kMark[] = "_toc";
  int read[4];
  int count = 0;
  bool matches = true;
  for (; count < 4; ++count) {
    read[count] = b_getc();
    if (read[count] < 32 || std::tolower(read[count]) != kMark[count]) {
      matches = false;
      ++count;
      break;
    }
  }
  for (int i = count - 1; i >= 0; --i) b_unget(read[i]);
  return matches;
}

bool NameFieldIsEmpty() {
  int c = b_getc();
  b_unget(c);
  return c == ICF_US || c == ICF_RS || c == -1;
}

// ---- diversions of comments and hidden text ------------------------------------------

// The paragraph's footnotes so far are kept apart while text is dropped, so
// that footnotes of the dropped text go with it, and the footnote count
// comes back at its end: nothing of dropped text reaches the document.
void StartDroppedText(WriterState& w, StateType& state, uint8_t kind) {
  CheckForPendingTableCaptions(w);
  BringHighlightsUpToDate(w, state);
  int depth = w.AlternateDepth;
  PushAlternateOutput(w, kNoBuffer, kind);
  if (w.AlternateDepth == depth) return;  // only counted: the text stays where it goes
  AlternateOutputEntry& entry = w.AlternateStack[depth];
  entry.Flags = {state.AnyParagraphText, state.AnyIndexEntry, state.AnyCrossReference,
                 state.CharacterAttribute.HighlightFlags};
  entry.SavedFootnoteBuffer = state.FootnoteBuffer;
  state.FootnoteBuffer = kNoBuffer;
  entry.FootnoteNumber = w.FootnoteNumber;
}

// Ends the innermost diversion, one of dropped text. The diverted text is
// dropped; the highlights it switched are closed in it, so that the
// document's own highlight tags stay as they were written.
void EndDroppedText(WriterState& w, StateType& state) {
  const AlternateOutputEntry entry = w.AlternateStack[w.AlternateDepth - 1];
  int32_t& current = state.CharacterAttribute.HighlightFlags;
  if (current != entry.Flags.HighlightFlags)
    AssertPendingCharacterAttributes(w, entry.Flags.HighlightFlags, current);
  current = entry.Flags.HighlightFlags;
  int buffer = PopOpenedAlternateOutput(w);
  CloseBuffer(buffer);
  CloseBuffer(state.FootnoteBuffer);
  state.FootnoteBuffer = entry.SavedFootnoteBuffer;
  w.FootnoteNumber = entry.FootnoteNumber;
  state.AnyParagraphText = entry.Flags.AnyParagraphText;
  state.AnyIndexEntry = entry.Flags.AnyIndexEntry;
  state.AnyCrossReference = entry.Flags.AnyCrossReference;
}

// The place on the alternate output stack of the innermost diversion of
// `kind` that the current level opened, or -1.
int InnermostOfLevel(const WriterState& w, uint8_t kind) {
  for (int at = w.AlternateDepth - 1; at >= 0 && w.AlternateStack[at].Level == w.Depth; --at)
    if (w.AlternateStack[at].AltID == kind) return at;
  return -1;
}

// Ends the diversion at `at` of the stack with everything opened on top of
// it, innermost first.
void EndDroppedTextFrom(WriterState& w, StateType& state, int at) {
  while (w.AlternateDepth > at + 1) EndInnermostDiversion(w);
  EndDroppedText(w, state);
}

// ---- index entries ------------------------------------------------------------------------

void StartEntryElement(WriterState& w, StateType& state) {
  int32_t writing = state.WritingParsedCharacter;
  state.WritingParsedCharacter = 1;  // the element's own tag passes
  WriteTag_Switched(w, kEntryStart[state.MarkedTextLevel - 1]);
  state.WritingParsedCharacter = writing;
}

void EndEntryElement(WriterState& w, StateType& state) {
  int32_t writing = state.WritingParsedCharacter;
  state.WritingParsedCharacter = 1;
  CloseInlineTag(w, kEntryEnd[state.MarkedTextLevel - 1], 1);
  state.WritingParsedCharacter = writing;
}

void NoteIndexEntry(WriterState& w, StateType& state) {
  state.IndexEntry = 1;
  if (StateType* main = MainState(w)) main->IndexEntry = 1;  // the document gets an index
}

void EndRecordEntry(StateType& state) {
  state.MarkedTextState = kNotMarking;
  state.WaitingForThisICFToTerminate = 0;
  state.WriteOnlyParsedCharacter = 0;
}

// A field of an entry given in its record has ended.
void EntryFieldEnded(WriterState& w, StateType& state) {
  state.AnyIndexEntry = 1;
  if (!w.MarkedTextHadContent) state.AnyParagraphText = state.AnyCrossReference = 0;
  EndEntryElement(w, state);
  if (state.LastCharRead == ICF_US) {
    int next = b_getc();
    if (next != ICF_RS && next != -1) {
      // The record's next field is the entry's next level.
      b_unget(next);
      if (state.MarkedTextLevel < kDeepestIndexLevel) ++state.MarkedTextLevel;
      StartEntryElement(w, state);
      return;
    }
  }
  EndRecordEntry(state);
}

}  // namespace

int tt_XRF(WriterState& w) {
  (void)w;
  int32_t kind = get_hex();
  get_dec();
  if (NameIsTableOfContentsMark()) {
    x_icf();
    return 0;
  }
  switch (kind) {
    case 1:
      WriteTag_ISPOT(w);
      break;
    case 3:
      if (!NameFieldIsEmpty()) WriteTag_ISPOT(w);
      break;
    case 0:
      WriteTag_ISPOTREF(w, 1);
      break;
    case 4:
      WriteTag_ISPOTREF(w, 0);
      break;
    case 5:
      WriteTag_ISPOTREF_EndInline(w);
      break;
    default:
      break;
  }
  x_icf();
  return 0;
}

int tt_BMT(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return 0;
  static const int32_t kBMT = Code("BMT");
  if (AtTerminator(*state, kBMT)) {
    EntryFieldEnded(w, *state);
    return 0;
  }
  if (state->WaitingForThisICFToTerminate != 0 || state->MarkedTextState != kNotMarking) {
    x_icf();  // inside another record's text, or an entry still open
    return 0;
  }
  int32_t level = get_hex();
  if (level < kFirstIndexLevel || level > kLastIndexLevel) {
    x_icf();
    return 0;
  }
  state->MarkedTextLevel = std::min(level - kFirstIndexLevel + 1, kDeepestIndexLevel);
  w.MarkedTextHadContent = state->HasContent() ? 1 : 0;
  int next = b_getc();
  b_unget(next);
  NoteIndexEntry(w, *state);
  if (next == ICF_US || next == ICF_RS || next == -1) {
    // The entry's text is the document's text up to the entry's end.
    state->MarkedTextState = kMarkingDocumentText;
    if (state->MarkedExternalBuffer == kNoBuffer)
      state->MarkedExternalBuffer = OpenBuffer(kMarkedTextSize);
    x_icf();
  } else {
    state->MarkedTextState = kMarkingRecordText;
    state->WaitingForThisICFToTerminate = kBMT;
    BringHighlightsUpToDate(w, *state);
    state->WriteOnlyParsedCharacter = 0;
    StartEntryElement(w, *state);
  }
  state->WriteOnlyParsedCharacter = 1;
  return 0;
}

int tt_EMT(WriterState& w) {
  StateType* state = CurrentState(w);
  x_icf();
  if (!state || state->MarkedTextState != kMarkingDocumentText) return 0;
  state->WriteOnlyParsedCharacter = 0;
  state->MarkedTextState = kNotMarking;
  int32_t hadText = state->AnyParagraphText;
  StartEntryElement(w, *state);
  FromBufferToParagraph(w, state->MarkedExternalBuffer);
  EndEntryElement(w, *state);
  state->AnyParagraphText = hadText;
  state->AnyIndexEntry = 1;
  CloseBuffer(state->MarkedExternalBuffer);
  return 0;
}

int tt_CMT(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return 0;
  static const int32_t kCMT = Code("CMT");
  if (AtTerminator(*state, kCMT)) {
    if (w.AlternateOverflow > 0) {
      --w.AlternateOverflow;  // the comment's start was only counted
    } else if (int at = InnermostOfLevel(w, kCommentText); at >= 0) {
      EndDroppedTextFrom(w, *state, at);
    }
    if (state->LastCharRead == ICF_US) x_icf();
    state->WaitingForThisICFToTerminate = 0;
    return 0;
  }
  if (state->WaitingForThisICFToTerminate != 0) {
    x_icf();
    return 0;
  }
  StartDroppedText(w, *state, kCommentText);
  state->WaitingForThisICFToTerminate = kCMT;
  return 0;
}

int tt_BHT(WriterState& w) {
  StateType* state = CurrentState(w);
  x_icf();
  if (state) StartDroppedText(w, *state, kHiddenText);
  return 0;
}

// Hidden text ends with whatever began inside it (a heading's diversion, a
// comment): what follows goes on where the text before it stood.
int tt_EHT(WriterState& w) {
  StateType* state = CurrentState(w);
  x_icf();
  if (!state) return 0;
  if (w.AlternateOverflow > 0) {
    --w.AlternateOverflow;  // the hidden text's start was only counted
    return 0;
  }
  if (int at = InnermostOfLevel(w, kHiddenText); at >= 0) EndDroppedTextFrom(w, *state, at);
  return 0;
}

void EndDiversionsOfLevel(WriterState& w) {
  while (w.StateOverflow == 0 && w.AlternateDepth > 0 && AlternateOutputLevel(w) >= w.Depth)
    EndInnermostDiversion(w);
}

void EndInnermostDiversion(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state || w.AlternateDepth == 0) return;
  uint8_t kind = GetAlternateOutputType(w);
  if (kind == kCommentText || kind == kHiddenText) {
    EndDroppedText(w, *state);
    if (kind == kCommentText && state->WaitingForThisICFToTerminate == Code("CMT"))
      state->WaitingForThisICFToTerminate = 0;
    return;
  }
  int buffer = PopOpenedAlternateOutput(w);
  if (kind == kAppendixHeading || kind == kGlossaryHeading)
    KeepHeadingText(w, kind, buffer);
  else
    CloseBuffer(buffer);
}

}  // namespace qvx::bifw
