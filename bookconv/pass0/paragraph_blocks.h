// The paragraph rules that other blocks apply: a figure, an alert and a
// list item check the attributes of the paragraph they begin with and drop
// its tag.
#pragma once

#include <cstdint>
#include <string>

#include "handler_services.h"

namespace qvx::conv {

// The layout attributes of a paragraph-like block as read (lengths in twips).
struct BlockAttributes {
  int32_t blankLines = 0;
  bool hasFLOffset = false, hasOffset = false;
  int32_t flOffset = 0, offset = 0;
  Borders borders;
  HALIGN align = LEFT;

  uint16_t lines() const { return linesOf(blankLines); }
  // Columns, or the default when the attribute is absent.
  uint16_t flColumns(uint16_t byDefault) const { return hasFLOffset ? columnsOf(flOffset) : byDefault; }
  uint16_t columns(uint16_t byDefault) const { return hasOffset ? columnsOf(offset) : byDefault; }
  // Takes BLINES, FLOFFSET, OFFSET or a border; false for any other code.
  bool take(const MessageSink& sink, int32_t code, const std::string& value);
};

// Reads a P tag's attributes: BLINES, FLOFFSET, OFFSET, the borders, HALIGN
// ('LEFT', 'RIGHT', 'CENTER') and LHEIGHT and LSPACING, which are ignored.
// False for any other attribute or HALIGN value, with `refused` set.
bool readParagraphAttributes(const BlockCall& call, BlockAttributes& attributes, std::string& refused);

// Checks the attributes of a P tag that another block takes over and drops
// the tag. A bad attribute writes -5222 and returns HANDLER_FAILED.
int16_t dropParagraphTag(const BlockCall& call);

// The blocks a container (an alert, a footnote, an art alternative, a list
// item) may hold besides its text and lists.
enum ContainedBlocks : unsigned {
  kHoldsParagraphs = 1u << 0,
  kHoldsFigures = 1u << 1,  // FIG
  kHoldsCaptions = 1u << 2, // FIGCAP
  kHoldsTables = 1u << 3,
  kHoldsExamples = 1u << 4, // XMP
  kHoldsFootnotes = 1u << 5,
  kHoldsAlerts = 1u << 6,
  kHoldsLineBlocks = 1u << 7,
  kHoldsPageBlocks = 1u << 8,  // HEADER and FOOTER, dropped
};
// Hands the block that *token starts to its handler when the container holds
// that kind of block, and leaves the token after it in *token. Paragraphs
// and alerts get the container's write-to-file flag and default offsets.
// Returns HANDLER_OK or HANDLER_FAILED; -1 when the token starts no such block.
int16_t containedBlock(const BlockCall& call, int16_t* token, unsigned holds, int16_t writeToFile,
                       uint16_t defFLOffset, uint16_t defOffset);
// A list nested in an alert or a footnote: level 1, its blank lines
// written. -1 when the token starts no list.
int16_t containedList(const BlockCall& call, int16_t* token, uint16_t listOffset, int16_t writeToFile);

}  // namespace qvx::conv
