// Pass 0 of the converter: reads the BIF token by token and writes the
// pass-0 work file (".fif"): structure tag lines, layout tag lines and the
// running text laid out into lines by the text formatter.
#pragma once

#include <cstdint>
#include <string>

#include "ground/context/convstate.h"
#include "bif/services/text_services.h"
#include "qvx/bookconv/bookconv.h"

namespace qvx::conv {

// Runs pass 0 from conv.io.fhInFile into conv.io.fhOutFile. Returns 0; a
// failure, or the user's cancel word, ends the conversion through the
// converter's fatal stop.
int16_t BIFFormatter(ConverterState& conv);

// Pass 0 as a stage of the conversion.
void pass0Stage(ConverterState& state);

// Layout widths: 74 columns for paragraphs (255 for document type 3), 241
// for headings. The conversion keeps the last one set (Pass0State).
constexpr uint16_t kParagraphWidth = 74;
constexpr uint16_t kWideParagraphWidth = 255;
constexpr uint16_t kHeadingWidth = 241;

// Text at the top level, between blocks: whitespace passes; anything else
// is text where no text may stand (message -5280 quoting it, code 5280).
void acceptTopLevelText(const MessageSink& sink, const char* text);

// Results of a block handler.
constexpr int16_t HANDLER_OK = 0;
constexpr int16_t HANDLER_FAILED = 1;  // its message is written; pass 0 stops

// 1 for "'SOLID'", "'DOTTED'" and "'DASHED'", 0 for "'NONE'" (without regard
// to case); any other value writes -5140 to sink and stops the conversion
// with 5140.
int16_t determineBorderType(const MessageSink& sink, const char* value);

// Writes one bordered blank line at the given offsets: a P layout line with
// three numbers and a blank laid out between both side borders, at the
// conversion's current layout width. Into `into` when given, else into the
// ".fif".
void WriteBlankBorder(ConverterState& conv, uint16_t flOffset, uint16_t offset, buffer* into);

// Joins a text into one line: a line feed between two non-blank characters
// becomes a blank, any other is dropped. The result holds at most 241
// characters; a longer text is cut there with information message 5373.
std::string mergeText(const MessageSink& sink, const char* text);
constexpr size_t kMergeLimit = 241;

}  // namespace qvx::conv
