// The write filter's nested input: functions read instead of the stream,
// spill buffers that copy what is read, and skipping up to a record with
// everything given back when the record never comes.
#pragma once
#include <cstdint>

#include "state/state.h"

namespace qvx::bifw {

using InputFunction = int (*)();

// ---- redirection ---------------------------------------------------------------------
// Makes `get` the input until it is popped; the one below comes back then.
// False when the stack is full: the push is only counted (and warned of
// once), the input stays as it was.
bool PushRedirectInput(WriterState& w, InputFunction get);
// At the end of the input that is read: takes off a counted push, or the
// top function (closing the included document or the given-back text it
// reads) and reads on from the one below. Answers the depth before the call
// (0: nothing was redirected, the stream itself has ended).
int PopRedirectInput(WriterState& w);
// True while a push would only be counted.
bool RedirectStackFull(const WriterState& w);

// ---- copies ----------------------------------------------------------------------------
// While `buffer` is on the stack, every byte read is appended to it and a
// byte pushed back takes its newest copy off again, so that it holds what
// was taken from the input. False when the stack is full: the push is
// only counted (and warned of once) and the buffer receives nothing.
bool PushCopyInput(WriterState& w, int buffer);
void PopCopyInput(WriterState& w);

// ---- skipping with give-back -------------------------------------------------------------
// Reads past text and whole records up to and including the next record
// of `code`. When the input ends first, everything read is given back and
// read again. Answers 1 when an HNL record was passed over (never when all
// was given back). Does nothing (and answers 0) while text an earlier skip
// gave back is still being read.
int EatUntilAndIncluding(WriterState& w, int32_t code);
// The same, but a record of `limit` also ends the skip and stays in the
// input.
int EatUntilAndIncludingButLimitedBy(WriterState& w, int32_t code, int32_t limit);
// With the ESC of a record read: the record's code, the record skipped.
// -1 when no record follows (what followed the ESC stays in the input).
int32_t TranAndX_ICFCode();
// The same, but a record of `limit` is given back whole, its ESC too.
int32_t TranAndX_ICFCodeLimitedBy(int32_t limit);
// The input function of text a skip gives back: -1 once it is all read.
int CharFromOOPsBuffer();

// ---- included documents (include.cpp) ---------------------------------------------------------
// The input function of the innermost included document.
int GetFICCharacter();
// Closes the innermost included document; the including one's character
// attributes come back.
void CloseFICBuffer(WriterState& w);

}  // namespace qvx::bifw
