// The character output path: text and tags go into the paragraph buffer
// of the current level (and into the copies that marked text and command
// paragraphs take) or into the document buffer; a text character first
// brings the layout up to date.
#include "state/output.h"

#include "qvx/bif/writer.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/fontwidth.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/spill.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {


bool OnlyTextPasses(const StateType& state) {
  return state.WriteOnlyParsedCharacter && !state.WritingParsedCharacter;
}

// Tags other handlers write while only text may pass are dropped from an
// index entry's text given in its record. Document text marked for an entry
// keeps them in the paragraph (a highlight that ends inside the entry must
// close there) and only its copy for the entry takes text alone.
bool Dropped(const StateType& state) {
  return OnlyTextPasses(state) && state.MarkedTextState != kMarkingDocumentText;
}

void PutIntoParagraph(StateType& state, int c) {
  bufput(c, state.ParagraphBuffer);
  if (!state.ProcessingAnICF && state.MarkedTextState == kMarkingDocumentText &&
      state.MarkedExternalBuffer != kNoBuffer && !OnlyTextPasses(state))
    bufput(c, state.MarkedExternalBuffer);
  const NavigatorType& nav = state.Navigator;
  if (nav.TextBuffer != kNoBuffer && !nav.OpenTerminatorSeen) bufput(c, nav.TextBuffer);
  state.AnythingInTheBuffer = 1;
}

void ClearParagraphFlags(StateType& state) {
  state.AnyParagraphText = 0;
  state.AnyIndexEntry = 0;
  state.AnyCrossReference = 0;
  state.AnythingInTheBuffer = 0;
}

}  // namespace

int DocumentBuffer() {
  StateType* state = CurrentState();
  StateType* main = MainState();
  if (!state) return kNoBuffer;
  if (AtMainDocumentLevel() || state->ForceOutputToLevelZero) return main->SubdocumentBuffer;
  return state->SubdocumentBuffer;
}

void PutChar(int c, int toParagraph) {
  StateType* state = CurrentState();
  if (!state || Dropped(*state)) return;
  if (toParagraph)
    PutIntoParagraph(*state, c & 0xFF);
  else
    bufput(c & 0xFF, DocumentBuffer());
}

void PutString(std::string_view text, int toParagraph) {
  for (unsigned char c : text) PutChar(c, toParagraph);
}

void WriteNL(int toParagraph) {
  PutChar('\r', toParagraph);
  PutChar('\n', toParagraph);
}

void PutTextCharacter(int c) {
  char byte = static_cast<char>(c);
  PutString(qvx::bif::literalText(std::string_view(&byte, 1)), 1);
}

void PutParsedCharacter(int c) {
  StateType* state = CurrentState();
  if (!state) return;
  NoteParsedCharacter(c);
  if (state->CharacterAttribute.HighlightFlags & kCapitals && c >= 'a' && c <= 'z')
    c = c - 'a' + 'A';
  int32_t writing = state->WritingParsedCharacter;
  state->WritingParsedCharacter = 1;
  PutTextCharacter(c);
  state->WritingParsedCharacter = writing;
}

void PutParsedDataString(std::string_view text) {
  for (unsigned char c : text) PutParsedCharacter(c);
}

int32_t CharWidth(int c) { return qvx::filt::CharWidth(c); }

void NoteParsedCharacter(int c) {
  StateType* state = CurrentState();
  if (!state) return;
  CaptureHeadingCharacter(*state, c);
  NoteCommandCharacter(state->Navigator, c);
  if (c != 0) {
    MakePendingParagraphAttributesCurrent();
    MakePendingCharacterAttributesCurrent();
    int32_t pending = state->PendingCharacterAttribute.HighlightFlags;
    int32_t current = state->CharacterAttribute.HighlightFlags;
    if (pending != current) {
      AssertPendingCharacterAttributes(pending, current);
      state->CharacterAttribute.HighlightFlags = pending;
    }
    RulerType& ruler = state->Ruler;
    if (ruler.TabPosition > 0) {
      WriteTag_HPOS(ruler.TabPosition);
      ruler.TabPosition = 0;
    }
    state->AnyParagraphText = 1;
    ruler.CharacterPosition += CharWidth(c);
    ruler.CharacterPositionFromIndent = 0;
  }
  state->LastParsedChar = c;
}

void MakePendingParagraphAttributesCurrent() {
  StateType* state = CurrentState();
  if (!state || !state->HavePendingParagraphAttribute) return;
  state->ParagraphAttribute = state->PendingParagraphAttribute;
  state->PendingParagraphAttribute = ParagraphAttributeType{};
  state->HavePendingParagraphAttribute = 0;
}

void MakePendingCharacterAttributesCurrent() {
  StateType* state = CurrentState();
  if (!state || !state->HavePendingCharacterAttribute) return;
  state->CharacterAttribute.SpecialFont = state->PendingCharacterAttribute.SpecialFont;
  state->PendingCharacterAttribute.SpecialFont = 0;
  state->HavePendingCharacterAttribute = 0;
}

// ---- buffer moves --------------------------------------------------------------------

void MoveBuffer(int from, int to) {
  for (int c = bufget(from); c != -1; c = bufget(from)) bufput(c, to);
}

void FromBufferToDocument(int buffer) {
  MoveBuffer(buffer, DocumentBuffer());
  if (StateType* state = CurrentState()) ClearParagraphFlags(*state);
}

int64_t FromBufferToParagraph(int buffer) {
  StateType* state = CurrentState();
  if (!state) return 0;
  int64_t moved = BufNumStored(buffer);
  MoveBuffer(buffer, state->ParagraphBuffer);
  if (moved > 0) state->AnyParagraphText = 1;
  return moved;
}

void FromBufferToParaNomen(int buffer, std::string& text) {
  text.clear();
  for (int c = bufget(buffer); c != -1; c = bufget(buffer))
    if (static_cast<int32_t>(text.size()) < kNomenLength) text.push_back(static_cast<char>(c));
  if (StateType* state = CurrentState()) ClearParagraphFlags(*state);
}

void ResetBuffer(int buffer) {
  while (bufget(buffer) != -1) {
  }
  if (StateType* state = CurrentState()) ClearParagraphFlags(*state);
}

void FromBufferToFile(int buffer) {
  for (int c = bufget(buffer); c != -1; c = bufget(buffer)) b_putc(c);
}

int OpenBuffer(int32_t size) { return bufopen(size); }

void CloseBuffer(int& buffer) {
  if (buffer != kNoBuffer) bufclose(buffer);
  buffer = kNoBuffer;
}

}  // namespace qvx::bifw
