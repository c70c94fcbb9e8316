// The text formatter: lays a run of BIF text with inline tags into lines of
// a fixed width for the pass-0 work file (paragraphs, list items, table
// cells, captions all go through it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ground/context/convstate.h"
#include "bif/services/text_services.h"

namespace qvx::conv {

inline constexpr char kCompTxt[] = "TXT";

// Layout enumerations shared by the formatter, the pass-0 handlers and the
// table layout.
enum HSPACE : int16_t { AUTO = 0, MIN = 1, EXACT = 2 };
enum HALIGN : int16_t { CENTER = 0, LEFT = 1, RIGHT = 2, CHARACTER = 3 };
enum BORDER : uint8_t { NONE = 0, SOLID = 1, DOT = 2, DASH = 3 };
enum VALIGN : int16_t { TOP = 0, MIDDLE = 1, BOTTOM = 2 };

// Parameters of one call, filled by the caller and partly written back.
struct TFSTRUCT {
  uint16_t usBLines;      // blank lines before the first line
  BOOL32 bFlow;           // caller's flow flag (not read here)
  BOOL32 bNoLeftJust;     // caller's flag (not read here)
  BOOL32 bExpandCells;    // caller's flag (not read: blanks kept at a line start
                          // under bKeepLeadingBlanks are measured like text)
  uint16_t usWidth;       // line width, borders included; grows to fit a word
  uint16_t usHeight;      // in: line limit under EXACT; out: lines written
  HSPACE eSpace;
  uint16_t usOffset;      // indent of the lines after the first (left alignment)
  uint16_t usFLOffset;    // indent of the first line (left alignment)
  HALIGN eAlign;
  char* ucAlignChar;      // caller's alignment character (not read here)
  int16_t sRC;
  BORDER eRBorder;
  BORDER eLBorder;
  BORDER eTBorder;
  BORDER eBBorder;
  char* pBegOutstream;    // out: the output text
  char* pBegInstream;     // out: the edited input (valid during the call only)
  BOOL32 bHRT;            // keep the source's line breaks as HRT tags
  BOOL32 bAllowBreak;     // a line ended by HRT is followed by a BREAK line
};

// Results in sRC.
constexpr int16_t TXT_OK = 0;
constexpr int16_t TXT_NO_INPUT = -1;
constexpr int16_t TXT_TAG_AT_END = -6;
constexpr int16_t TXT_HEIGHT_REACHED = 2;

// Lays out `in` into `out` (lines separated by line feeds, no line feed
// after the last). Returns sRC.
int16_t TxtFmt(ConverterState& conv, TFSTRUCT* tf, buffer* in, buffer* out);

// TxtFmt on a text of its own (which holds no zero byte): the lines laid
// out, as TxtFmt leaves them in `out`, in the formatter's room: valid until
// its next call (tf.pBegOutstream is left null: there is no buffer).
std::string_view formatText(ConverterState& conv, TFSTRUCT& tf, std::string_view text);

// Room for a text's lines as the records of a work file (each ended by CR
// LF, none longer than `longest`): the free bytes of the file's buffer.
struct RecordRoom {
  char* at = nullptr;
  size_t size = 0;
  size_t longest = 0;
  bool used = false;   // out: the lines went there
  size_t written = 0;  // out: the bytes they take
};

// formatText for lines that go into a work file. A text laid out as a plain
// text with nothing but its lines (no blank line before it, no border, no
// line limit) goes from the input straight into room as records, when they
// fit and none is longer than allowed: room.used is then set, and nothing
// is returned. Otherwise the lines are returned as formatText returns them,
// and room is left as it was.
std::string_view formatRecords(ConverterState& conv, TFSTRUCT& tf, std::string_view text, RecordRoom& room);

// The strings a formatter works in. Every paragraph of a book goes through
// the formatter: reused, their room is allocated once per conversion
// rather than a few times per paragraph.
struct FormatterRoom {
  std::string raw;        // the input as given, where it holds a tag
  std::string lineFeeds;  // the input with its line feeds edited
  std::string in;         // the edited input
  std::string out;        // the lines laid out
  std::string lineImage;  // the words placed on the line so far, then the word being measured
  std::vector<size_t> feeds;  // where a text laid out as it stands holds line feeds
};

// The conversion's formatter room, made at its first use.
FormatterRoom& formatterRoom(ConverterState& conv);

}  // namespace qvx::conv
