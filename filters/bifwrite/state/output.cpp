// The character output path: text and tags go into the paragraph buffer
// of the current level (and into the copies that marked text and command
// paragraphs take) or into the document buffer; a text character first
// brings the layout up to date.
#include "state/output.h"

#include <algorithm>
#include <cstdint>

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

// The copies a paragraph's bytes also go to: the text marked for an index
// entry, and the text of a command paragraph's link.
bool CopiesToMarkedText(const StateType& state) {
  return !state.ProcessingAnICF && state.MarkedTextState == kMarkingDocumentText &&
         state.MarkedExternalBuffer != kNoBuffer && !OnlyTextPasses(state);
}

bool CopiesToCommandText(const NavigatorType& nav) {
  return nav.TextBuffer != kNoBuffer && !nav.OpenTerminatorSeen;
}

void PutIntoParagraph(StateType& state, int c) {
  bufput(c, state.ParagraphBuffer);
  if (CopiesToMarkedText(state)) bufput(c, state.MarkedExternalBuffer);
  if (CopiesToCommandText(state.Navigator)) bufput(c, state.Navigator.TextBuffer);
  state.AnythingInTheBuffer = 1;
}

// As PutIntoParagraph for each byte of a run, one copy into each buffer.
void PutRunIntoParagraph(StateType& state, const unsigned char* bytes, int32_t count) {
  bufputs(state.ParagraphBuffer, bytes, count);
  if (CopiesToMarkedText(state)) bufputs(state.MarkedExternalBuffer, bytes, count);
  if (CopiesToCommandText(state.Navigator)) bufputs(state.Navigator.TextBuffer, bytes, count);
  state.AnythingInTheBuffer = 1;
}

// What a text character changes besides the paragraph: the heading's
// words, the command brackets, pending attributes, the ruler's position.
inline void NoteParsed(WriterState& w, StateType* state, int c) {
  CaptureHeadingCharacter(*state, c);
  NoteCommandCharacter(state->Navigator, c);
  if (c != 0) {
    // Checked here first: for most characters nothing is pending.
    if (state->HavePendingParagraphAttribute) MakePendingParagraphAttributesCurrent(w);
    if (state->HavePendingCharacterAttribute) MakePendingCharacterAttributesCurrent(w);
    int32_t pending = state->PendingCharacterAttribute.HighlightFlags;
    int32_t current = state->CharacterAttribute.HighlightFlags;
    if (pending != current) {
      AssertPendingCharacterAttributes(w, pending, current);
      state->CharacterAttribute.HighlightFlags = pending;
    }
    RulerType& ruler = state->Ruler;
    if (ruler.TabPosition > 0) {
      WriteTag_HPOS(w, ruler.TabPosition);
      ruler.TabPosition = 0;
    }
    state->AnyParagraphText = 1;
    // A tab stop or indent of the stream can stand at the largest position:
    // the characters after it stay there rather than wrap round.
    const int32_t width = CharWidth(c);
    ruler.CharacterPosition = ruler.CharacterPosition > INT32_MAX - width ? INT32_MAX
                                                                         : ruler.CharacterPosition + width;
    ruler.CharacterPositionFromIndent = 0;
  }
  state->LastParsedChar = c;
}

void ClearParagraphFlags(StateType& state) {
  state.AnyParagraphText = 0;
  state.AnyIndexEntry = 0;
  state.AnyCrossReference = 0;
  state.AnythingInTheBuffer = 0;
}

}  // namespace

int DocumentBuffer(WriterState& w) {
  StateType* state = CurrentState(w);
  StateType* main = MainState(w);
  if (!state) return kNoBuffer;
  if (AtMainDocumentLevel(w) || state->ForceOutputToLevelZero) return main->SubdocumentBuffer;
  return state->SubdocumentBuffer;
}

void PutChar(WriterState& w, int c, int toParagraph) {
  const char byte = static_cast<char>(c & 0xFF);
  PutString(w, std::string_view(&byte, 1), toParagraph);
}

// Writing a byte changes neither the level nor what is dropped, so the
// level and its buffer are found once for the whole text.
void PutString(WriterState& w, std::string_view text, int toParagraph) {
  StateType* state = CurrentState(w);
  if (!state || Dropped(*state)) return;
  if (toParagraph) {
    for (unsigned char c : text) PutIntoParagraph(*state, c);
    return;
  }
  const int buffer = DocumentBuffer(w);
  for (unsigned char c : text) bufput(c, buffer);
}

void WriteNL(WriterState& w, int toParagraph) {
  PutChar(w, '\r', toParagraph);
  PutChar(w, '\n', toParagraph);
}

void PutTextCharacter(WriterState& w, int c) {
  const char byte = static_cast<char>(c);
  PutString(w, qvx::bif::literalCharacter(byte), 1);
}

// Every text character of the document comes here: the level is found once
// and the byte goes straight into its paragraph, not through PutString.
void PutParsedCharacter(WriterState& w, int c) {
  StateType* state = CurrentState(w);
  if (!state) return;
  NoteParsed(w, state, c);
  if (state->CharacterAttribute.HighlightFlags & kCapitals && c >= 'a' && c <= 'z')
    c = c - 'a' + 'A';
  int32_t writing = state->WritingParsedCharacter;
  state->WritingParsedCharacter = 1;
  // Noting the character may have written a pending tag; the byte goes to
  // whichever level is current now, as any other write does. On its own
  // level a parsed character is never dropped: it is what may pass.
  StateType* target = CurrentState(w);
  const unsigned char byte = static_cast<unsigned char>(c);
  if (target != state) {
    PutTextCharacter(w, byte);
  } else if (byte == '<') {
    for (unsigned char b : qvx::bif::literalCharacter('<')) PutIntoParagraph(*state, b);
  } else {
    PutIntoParagraph(*state, byte);
  }
  state->WritingParsedCharacter = writing;
}

// A run's characters change nothing but what they themselves add when
// nothing is pending before them: no attribute to make current, no
// highlight to write, no tab position to place, no capitals to make and no
// command brackets to follow, so no tag can come between them.
bool TakesParsedRun(const StateType& state) {
  return !state.HavePendingParagraphAttribute && !state.HavePendingCharacterAttribute &&
         state.PendingCharacterAttribute.HighlightFlags == state.CharacterAttribute.HighlightFlags &&
         !(state.CharacterAttribute.HighlightFlags & kCapitals) && state.Ruler.TabPosition <= 0 &&
         !state.Navigator.AlternateCommandBufferInUse;
}

void PutParsedRun(StateType& state, const unsigned char* bytes, int32_t count) {
  if (count <= 0) return;
  if (state.Navigator.CaptureBlocks)
    for (int32_t i = 0; i < count; ++i) CaptureHeadingCharacter(state, bytes[i]);
  state.AnyParagraphText = 1;
  RulerType& ruler = state.Ruler;
  ruler.CharacterPosition = static_cast<int32_t>(
      std::min<int64_t>(ruler.CharacterPosition + RunWidth(bytes, count), INT32_MAX));
  ruler.CharacterPositionFromIndent = 0;
  state.LastParsedChar = bytes[count - 1];
  // Written as parsed characters: marked text takes its copy of them.
  const int32_t writing = state.WritingParsedCharacter;
  state.WritingParsedCharacter = 1;
  PutRunIntoParagraph(state, bytes, count);
  state.WritingParsedCharacter = writing;
}

void PutParsedDataString(WriterState& w, std::string_view text) {
  for (unsigned char c : text) PutParsedCharacter(w, c);
}

int32_t CharWidth(int c) { return qvx::filt::CharWidth(c); }

void NoteParsedCharacter(WriterState& w, int c) {
  if (StateType* state = CurrentState(w)) NoteParsed(w, state, c);
}

void MakePendingParagraphAttributesCurrent(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state || !state->HavePendingParagraphAttribute) return;
  state->ParagraphAttribute = state->PendingParagraphAttribute;
  state->PendingParagraphAttribute = ParagraphAttributeType{};
  state->HavePendingParagraphAttribute = 0;
}

void MakePendingCharacterAttributesCurrent(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state || !state->HavePendingCharacterAttribute) return;
  state->CharacterAttribute.SpecialFont = state->PendingCharacterAttribute.SpecialFont;
  state->PendingCharacterAttribute.SpecialFont = 0;
  state->HavePendingCharacterAttribute = 0;
}

// ---- buffer moves --------------------------------------------------------------------

// Buffers are moved a run at a time: every character of the document
// passes through two or three of these moves.
constexpr int32_t kMoveRun = 4096;

void MoveBuffer(int from, int to) {
  unsigned char run[kMoveRun];
  for (int32_t got; (got = bufgets(from, run, kMoveRun)) > 0;) bufputs(to, run, got);
}

void FromBufferToDocument(WriterState& w, int buffer) {
  MoveBuffer(buffer, DocumentBuffer(w));
  if (StateType* state = CurrentState(w)) ClearParagraphFlags(*state);
}

int64_t FromBufferToParagraph(WriterState& w, int buffer) {
  StateType* state = CurrentState(w);
  if (!state) return 0;
  int64_t moved = BufNumStored(buffer);
  MoveBuffer(buffer, state->ParagraphBuffer);
  if (moved > 0) state->AnyParagraphText = 1;
  return moved;
}

void FromBufferToParaNomen(WriterState& w, int buffer, std::string& text) {
  text.clear();
  for (int c = bufget(buffer); c != -1; c = bufget(buffer))
    if (static_cast<int32_t>(text.size()) < kNomenLength) text.push_back(static_cast<char>(c));
  if (StateType* state = CurrentState(w)) ClearParagraphFlags(*state);
}

void ResetBuffer(WriterState& w, int buffer) {
  while (bufget(buffer) != -1) {
  }
  if (StateType* state = CurrentState(w)) ClearParagraphFlags(*state);
}

void FromBufferToFile(int buffer) {
  unsigned char run[kMoveRun];
  for (int32_t got; (got = bufgets(buffer, run, kMoveRun)) > 0;) b_write(-1, run, got);
}

int OpenBuffer(int32_t size) { return bufopen(size); }

void CloseBuffer(int& buffer) {
  if (buffer != kNoBuffer) bufclose(buffer);
  buffer = kNoBuffer;
}

}  // namespace qvx::bifw
