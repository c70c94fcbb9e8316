// Small services of the tag handlers, the list and table layout and the
// text formatter: measures, a growable text buffer, white space.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "ground/context/convstate.h"

namespace qvx::conv {

// ---- measures: twips are 1/1440 inch; 144 make a character column, 240 a
// line. Both answer -1 for a negative value and round half up.
int16_t TWIPs2Chars(int32_t twips);
int16_t TWIPs2Lines(int32_t twips);

// ---- growable text buffer (the text is NUL-ended; every byte past the
// text is zero). Only these functions write the text, so the length they
// keep is the text's: appends never measure the text again.
struct buffer {
  char* bufferPtr;
  uint32_t size;  // bytes allocated
  uint32_t length = 0;  // bytes of text before its NUL
  // Where the buffer's faults are reported: its conversion's sink (none:
  // no handle, no build marked).
  const MessageSink* sink = nullptr;
};

// The least by which reallocBuffer grows a buffer.
inline constexpr uint32_t kBufferStep = 1024;

buffer* createBuffer(uint32_t size, const MessageSink* sink = nullptr);
// Makes the text area larger, zero-filled, contents kept: by kBufferStep
// bytes or by its own size, whichever is more, so that a text appended in
// small pieces is copied a bounded number of times.
void reallocBuffer(buffer* buf);
// Appends text, growing the buffer until it fits.
void bufferPutString(const char* text, buffer* buf);
// The same for a text that holds no zero byte.
void bufferPutText(std::string_view text, buffer* buf);
void bufferPutc(int ch, buffer* buf);
void bufferPutInt(int number, buffer* buf);
// Empties the text (every byte of the area is zero again).
void resetBuffer(buffer* buf);
void freeBuffer(buffer* buf);
// Writes text line by line (lines end at a line feed) with PutLine; an
// empty line only where text follows it. A line of 1024 characters or more
// gives 5109 and -5138 with its first 1024 characters and is written as two
// blanks.
void WriteBuffer2File(ConverterState& state, FILE* stream, const char* text);
// The same for a text that holds no zero byte.
void WriteBuffer2File(ConverterState& state, FILE* stream, std::string_view text);
// A line this long is not written (two blanks stand for it).
inline constexpr size_t kLongTextLine = 1024;

// ---- white space: blank, line feed, carriage return, 26 and tab ----
inline bool isWhitespace(int ch) { return ch == ' ' || ch == '\n' || ch == '\r' || ch == 26 || ch == '\t'; }
void stripPreceedingWhitespace(char* text);
void stripTrailingWhitespace(char* text);
void stripLeadingChar(char* text, char ch);
void stripTrailingChar(char* text, char ch);

// A new string (freed with BMS_Free): one blank, then the line's text
// without its inline tags, at most 255 characters. "<<>" and "<<" give one
// tag start character; index entries (I1, I2, I3 up to their end tags) go
// with their text, every other inline tag with its attributes.
char* StripLine(const char* line, const Q7UniStrings& strings, const Q7Global& g);

}  // namespace qvx::conv
