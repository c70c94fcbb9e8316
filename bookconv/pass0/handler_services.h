// What the block handlers of pass 0 share: where they write (the ".fif" or
// a buffer), reading a tag's attributes and their numbers, laying out text
// through the formatter, the border state between blocks, and the failure
// paths.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bif/reader/bif_format.h"
#include "bif/reader/bif_tokenizer.h"
#include "ground/context/convstate.h"
#include "bif/services/text_services.h"
#include "pass0.h"
#include "bif/format/textfmt.h"

namespace qvx::conv {

inline constexpr char kCompLis[] = "LIS";

struct OwnedBufferFree {
  void operator()(buffer* b) const { freeBuffer(b); }
};
using OwnedBuffer = std::unique_ptr<buffer, OwnedBufferFree>;

// The one parameter every block handler gets: the conversion (whose BIF
// reader holds the current token), the work buffer and the current-token
// variable of its caller (where a handler that reads ahead leaves the next
// token).
struct BlockCall {
  ConverterState& conv;
  buffer* work;
  int16_t* psToken = nullptr;

  Q7Global& g() const { return conv.g; }
  FILE* in() const { return conv.io.fhInFile; }
  BifInput& input() const { return bifInput(conv, in()); }
  // Reads the next token.
  int16_t next() const { return nextToken(conv); }
  // The current token's text: as a C string, or as it stands in the input
  // (valid until the next read).
  const char* text() const { return input().tokenText(); }
  std::string_view view() const { return input().token(); }
  // The same call for a handler that leaves its next token in *tokenVar.
  BlockCall at(int16_t* tokenVar) const { return {conv, work, tokenVar}; }
};

struct Layout;

// Where a block's lines go: the ".fif" (lines end with CR LF) or a buffer
// (lines end with a line feed).
class BlockSink {
 public:
  BlockSink(const BlockCall& call, int16_t writeToFile)
      : call_(call), into_(writeToFile != 0 ? nullptr : call.work) {}
  bool toFile() const { return into_ == nullptr; }
  // Text with no line end: what follows continues the line (into a
  // buffer, up to its first zero byte).
  void text(std::string_view s) const;
  void endLine() const;
  // A line with its line end, written to the file in one piece.
  void line(std::string_view s) const;
  // The formatter's output, one record per line.
  void formatted(std::string_view lines) const;
  // Text laid out into the block's lines; a plain text's lines go from the
  // input straight into the work file's buffer where they can.
  void layOut(const Layout& layout, std::string_view text) const;
  // n empty lines (CR LF into the file).
  void emptyLines(int n) const;
  // n line feeds alone (the blank lines of lists).
  void lineFeeds(int n) const;
  // One bordered blank line at the given offsets (columns).
  void borderedBlank(uint16_t flOffset, uint16_t offset) const;

 private:
  const BlockCall& call_;
  buffer* into_;
};

// ---- attributes -----------------------------------------------------------

// Reads the attributes of the tag being read up to its end. `take` gets each
// known attribute with its value and answers whether the tag accepts it.
// Returns true at the tag end; false for a refused or unknown attribute or
// the end of input, with `refused` set to what the message quotes.
bool readAttributes(const BlockCall& call, const std::function<bool(int32_t, const std::string&)>& take,
                    std::string& refused);
// Whether the tag end character comes next (the attributes of an end tag).
bool tagEndFollows(const BlockCall& call);

// The number a value holds, apostrophes round it allowed; 0 when it is none.
int32_t numberOf(const std::string& value);
// Twips to columns and lines; negative lengths count as 0.
uint16_t columnsOf(int32_t twips);
uint16_t linesOf(int32_t twips);
// " NAME=value": an attribute as a tag line keeps it.
std::string keptAttribute(int32_t code, const std::string& value);
// The value without its apostrophes.
std::string unquoted(const std::string& value);
bool equalsNoCase(const std::string& a, const char* b);

// ---- layout ---------------------------------------------------------------

struct Borders {
  bool left = false, right = false, top = false, bottom = false;
  bool any() const { return left || right || top || bottom; }
  bool bothSides() const { return left && right; }
  // Takes a border attribute; false when the code is none of the four. A
  // value that is no border style writes -5140 to sink and ends the
  // conversion.
  bool take(const MessageSink& sink, int32_t code, const std::string& value);
};

struct Layout {
  uint16_t blankLines = 0;
  uint16_t flOffset = 0;
  uint16_t offset = 0;
  HALIGN align = LEFT;
  Borders borders;
  uint16_t width = kParagraphWidth;
  bool flow = true;
  bool hardReturns = false;
  bool allowBreak = false;
};

// The formatter's lines for a text (which holds no zero byte), in the
// formatter's room: valid until the next layout. A token's text is laid
// out where it stands, with no copy of it made.
std::string_view laidOut(const BlockCall& call, const Layout& layout, std::string_view text);
// The same in a string of their own, for a text up to its first zero byte.
std::string layoutText(const BlockCall& call, const Layout& layout, const std::string& text);
std::string layoutText(const BlockCall& call, const Layout& layout, const char* text);
// Paragraph width: 74 columns, 255 for document type 3; it becomes the
// conversion's layout width.
uint16_t paragraphWidth(ConverterState& conv);
// The layout tag line of a block: tag, first-line offset, offset, and a
// third number 1 when the block keeps its lines as laid out.
// Short enough for no allocation: a block's tag line is written once a block.
class TagLine {
 public:
  TagLine(const Q7Global& g, int tag, uint16_t flOffset, uint16_t offset, bool keepLayout);
  operator std::string_view() const { return {text_, size_}; }

 private:
  char text_[64];
  size_t size_ = 0;
};
inline TagLine layoutTagLine(const Q7Global& g, int tag, uint16_t flOffset, uint16_t offset, bool keepLayout) {
  return TagLine(g, tag, flOffset, offset, keepLayout);
}
// A bare tag: tag start character, name, tag end character.
std::string bareTag(const Q7Global& g, int tag);
std::string tagStart(const Q7Global& g);
std::string tagEnd(const Q7Global& g);

// The border state between blocks: a block with a border closes an open one
// unless it has both side borders; its blank lines are bordered while a
// border is open; after them the border is open when the block has both
// side borders and no bottom border.
void beginBorderedBlock(Q7Global& g, const Borders& borders);
void writeBlockBlankLines(const BlockSink& sink, const Q7Global& g, int count, uint16_t flOffset,
                          uint16_t offset);
void endBorderedBlankLines(Q7Global& g, const Borders& borders);

// Whether a text token holds more than whitespace.
bool hasText(std::string_view text);
std::string trimmedTrailing(const std::string& text);

// Containers (lists, items, alerts, footnotes, art alternatives) hand their
// content to the handlers of nested blocks. While one lives it counts one
// level of nesting; a BIF nested deeper than any book is ends the
// conversion with 5379 rather than exhausting the stack.
class NestingLevel {
 public:
  explicit NestingLevel(const BlockCall& call);
  ~NestingLevel();
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};
inline constexpr int kMaxNesting = 100;

// ---- failures -------------------------------------------------------------

// Writes the message and returns HANDLER_FAILED.
int16_t failBlock(const BlockCall& call, const char* component, int number, const std::string& insert);
// Writes the message and ends the conversion with code.
[[noreturn]] void abortBlock(const BlockCall& call, const char* component, int number, const std::string& insert,
                             int16_t code);
// What a message quotes of a token's text.
std::string quoted(const std::string& text);

}  // namespace qvx::conv
