// The main pass: the stream is read byte by byte; text goes to the current
// paragraph, control records to the dispatcher. A control byte that starts
// no record is text control: CR, LF, CR LF and FF end the paragraph as a
// paragraph-end record would, TAB is a tab as a tab record would be, any
// other is dropped (counted, warned of once at the end); the byte after it
// is never lost.
#include "converter.h"
#include "stream/input/handlers.h"
#include "stream/input/input.h"
#include "state/output.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/kernel.h"
#include "stream/input/records.h"
#include "stream/tables/tables.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

void CallForced(WriterState& w, RecordHandler handler) {
  if (StateType* state = CurrentState(w)) {
    state->ForcedICFCall = 1;
    handler(w);
  }
}

bool WaitsForMarkedText(const StateType& state) {
  static const int32_t kMarkedText = StrToIcfCode("BMT");
  return state.WaitingForThisICFToTerminate == kMarkedText;
}

void TextByte(WriterState& w, StateType& state, int c) {
  if (WaitsForMarkedText(state)) {
    // An index entry's text given in its record: written as it stands.
    int32_t writing = state.WritingParsedCharacter;
    state.WritingParsedCharacter = 1;
    PutTextCharacter(w, c);
    state.WritingParsedCharacter = writing;
  } else if (state.CharacterAttribute.SpecialFont || state.PendingCharacterAttribute.SpecialFont) {
    WriteSpecial(w, w.TargetCodePage, c, c);  // a symbol font's byte names a symbol
  } else {
    PutParsedCharacter(w, c);
  }
}

void StrayControlByte(WriterState& w, int c) {
  switch (c) {
    case '\r': {
      int next = b_getc();
      if (next != '\n') b_unget(next);
      ParagraphEnd(w, false, false);
      break;
    }
    case '\n':
    case '\f':
      ParagraphEnd(w, false, false);
      break;
    case '\t':
      Tab(w, false, false);
      break;
    default:
      ++w.StrayControlBytes;
      break;
  }
}

void SetProcessingAnICF(WriterState& w, int32_t on) {
  for (int i = 0; i < w.Depth; ++i) w.StateStack[i]->ProcessingAnICF = on;
}

void ControlByte(WriterState& w, StateType& state, int c) {
  state.ProcessingAnICF = 1;
  int result = tran907t(w, c);
  SetProcessingAnICF(w, 0);
  if (result == 0) return;
  if (c == ICF_US || c == ICF_RS)
    NoteMalformedRecord(w);  // a terminator that no record waits for
  else
    StrayControlByte(w, c);
}

// The end record of a sub-document the stream never ended; null for a
// level that has none.
RecordHandler EndOfLevel(const StateType& level) {
  switch (level.DocID) {
    case kFootnote:
      return tt_EFN;
    case kPositionedObject:
      return tt_APF;
    case kHeaderFooterEven:
    case kHeaderFooterOdd:
      return tt_HFX;
    default:
      return nullptr;
  }
}

// Sub-documents the stream never ended end here as their end records would
// have ended them (a footnote after its paragraph, a frame's text where it
// stood, a header or footer in its element), reading nothing more; a table
// whose end never came ends with what was read of it. Any other level is
// closed into the one that encloses it, so its text stays in the document.
void CloseOpenLevels(WriterState& w) {
  while (w.Depth > 1 || w.StateOverflow > 0) {
    if (TableLevel(w)) {
      CallForced(w, tt_ECM);
      continue;
    }
    int depth = w.Depth;
    RecordHandler end = w.StateOverflow == 0 ? EndOfLevel(*CurrentState(w)) : nullptr;
    if (end) CallForced(w, end);
    if (w.Depth < depth) continue;
    int buffer = PopState(w);
    if (buffer == kNoBuffer) continue;
    MoveBuffer(buffer, DocumentBuffer(w));
    CloseBuffer(buffer);
  }
}

// Diversions still open at the end: heading text is kept for the back
// matter; comment and hidden text is dropped, as it would have been.
void CloseDiversions(WriterState& w) {
  while (w.AlternateDepth > 0) EndInnermostDiversion(w);
  w.AlternateOverflow = 0;
}

// Plain text is most of a stream: a run of it is taken straight from the
// input block and goes into the paragraph at once, when every byte of it
// would have taken TextByte's plain path and nothing the first writes
// changes how the next is written. Any other byte, and text whose level
// waits for something, takes the byte-at-a-time path. False when nothing
// was taken.
bool TakeTextRun(WriterState& w) {
  const unsigned char* bytes = nullptr;
  const int32_t available = b_peekrun(&bytes);
  if (available <= 0) return false;
  StateType* state = CurrentState(w);
  if (!state || DiscardFootnoteChar(w) || WaitsForMarkedText(*state) ||
      state->CharacterAttribute.SpecialFont || state->PendingCharacterAttribute.SpecialFont ||
      !TakesParsedRun(*state))
    return false;
  int32_t count = 0;
  while (count < available && bytes[count] >= 32 && bytes[count] != '<') ++count;
  if (count == 0) return false;
  state->LastCharRead = bytes[count - 1];
  PutParsedRun(*state, bytes, count);
  b_takerun(count);
  return true;
}

}  // namespace

void HandleStreamByte(WriterState& w, int c) {
  StateType* state = CurrentState(w);
  if (!state) return;
  state->LastCharRead = c;
  if (c >= 32) {
    if (!DiscardFootnoteChar(w)) TextByte(w, *state, c);
  } else {
    ControlByte(w, *state, c);
  }
}

int ProcessICFFile(WriterState& w, int& documentBuffer, int16_t inputType) {
  PushState(w, kMainDocument, kNoBuffer);
  StateType* main = CurrentState(w);
  if (!main) EndConversion(J7J_ERR_MEMORY);
  main->sInputFileType = inputType;
  // The end of an included document returns to the document that included it.
  for (;;) {
    if (TakeTextRun(w)) continue;
    const int c = b_getc();
    if (c != -1)
      HandleStreamByte(w, c);
    else if (PopRedirectInput(w) <= 0)
      break;
  }
  CloseOpenLevels(w);
  StateType* state = CurrentState(w);
  if (state->HasContent()) CallForced(w, tt_HNL);
  if (state->List.StackTop > 0) FlushAndWrite_ListStack(w);
  CloseDiversions(w);
  documentBuffer = PopState(w);
  return 0;
}

}  // namespace qvx::bifw
