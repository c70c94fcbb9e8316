// The writer core: nesting levels, the character output path into the
// paragraph and document buffers, buffer moves, and the alternate output
// that diverts text into buffers of its own.
#pragma once
#include <cstdint>
#include <string_view>

#include "state/state.h"

namespace qvx::bifw {

// ---- levels --------------------------------------------------------------------
// Pushes a level of `kind` whose document buffer is `buffer` (-1: a new
// one). A push beyond 20 levels, or one whose buffers can't be had, is only
// counted: output stays in the enclosing level.
void PushState(WriterState& w, uint8_t kind, int buffer);
// Pops the current level and answers its document buffer; a counted
// overflow is taken off instead (answer -1). Popping the main level writes
// the end of the document.
int PopState(WriterState& w);
bool AtMainDocumentLevel(WriterState& w);

// ---- characters -----------------------------------------------------------------
// toParagraph 1: into the paragraph buffer (and the copies that marked text
// and command paragraphs take); 0: into the document buffer.
void PutChar(WriterState& w, int c, int toParagraph);
void PutString(WriterState& w, std::string_view text, int toParagraph);
void WriteNL(WriterState& w, int toParagraph);
// A text character of the document: noted, then written, "<" as "<<>".
void PutParsedCharacter(WriterState& w, int c);
void PutParsedDataString(WriterState& w, std::string_view text);
// Whether a run of plain text characters (none below 32, no "<") may go
// into the level's paragraph at once, as PutParsedRun does.
bool TakesParsedRun(const StateType& state);
// As PutParsedCharacter for each character of such a run, when
// TakesParsedRun allows it.
void PutParsedRun(StateType& state, const unsigned char* bytes, int32_t count);
// Writes a text character into the paragraph as the BIF wants it: "<" is
// written as "<<>", the form of a literal tag start character.
void PutTextCharacter(WriterState& w, int c);
// Brings the layout up to date for a text character before it is written.
void NoteParsedCharacter(WriterState& w, int c);
// A heading's first two words and its generated number are collected as
// its text is read, for the heading's number.
void CaptureHeadingCharacter(StateType& state, int c);
// Follows the brackets of a command paragraph, one text character at a time.
void NoteCommandCharacter(NavigatorType& nav, int c);
void MakePendingParagraphAttributesCurrent(WriterState& w);
void MakePendingCharacterAttributesCurrent(WriterState& w);
// The document buffer that PutChar (c, 0) writes to.
int DocumentBuffer(WriterState& w);
// Width of a character in twips in the current font (one column of 120
// twips until a font change gives widths).
int32_t CharWidth(int c);

// ---- buffer moves (each reads the buffer to its end) ---------------------------------
void FromBufferToDocument(WriterState& w, int buffer);
int64_t FromBufferToParagraph(WriterState& w, int buffer);
// At most 80 bytes into `text`; clears the paragraph flags.
void FromBufferToParaNomen(WriterState& w, int buffer, std::string& text);
void ResetBuffer(WriterState& w, int buffer);
void FromBufferToFile(int buffer);
// Appends the whole content of `from` to spill buffer `to`.
void MoveBuffer(int from, int to);
// Opens a spill buffer; a conversion that runs out of them ends (result 8).
int OpenBuffer(int32_t size);
// Closes a buffer that is open and sets its number to -1.
void CloseBuffer(int& buffer);

// ---- alternate output -----------------------------------------------------------------
void PushAlternateOutput(WriterState& w, int documentBuffer, uint8_t kind);
// Ends the innermost diversion, or takes off a counted one (answering -1).
int PopAlternateOutput(WriterState& w);
// Ends the innermost diversion that was opened, whatever was counted
// since: its buffer, or -1 when none is open.
int PopOpenedAlternateOutput(WriterState& w);
uint8_t GetAlternateOutputType(WriterState& w);
// The depth of the level that opened the innermost diversion; 0 when none
// is open.
int AlternateOutputLevel(const WriterState& w);
// Whether text now written is dropped: a comment or hidden text is being
// diverted, at this level or one below.
bool InsideDroppedText(const WriterState& w);
// Opens the diversion of a glossary or appendix heading; inside dropped
// text into a buffer of its own, so that the back matter's headings so far
// stay whole when it is dropped.
void OpenHeadingDiversion(WriterState& w, uint8_t kind);
// Keeps the text of an ended heading diversion for the back matter, or
// drops it when the heading stood in dropped text.
void KeepHeadingText(WriterState& w, uint8_t kind, int buffer);

// ---- the end of the document (main level popped) ----------------------------------------
void WriteDocumentEnd(WriterState& w, StateType& main);

}  // namespace qvx::bifw
