// A topic as the on-line reader shows it: its records interpreted into
// headings, paragraphs, list items, alerts, laid-out blocks (tables,
// examples, generated lists), footnotes and its menu, with links and
// pictures spelled out. No stored record word reaches what it shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "reading.h"

namespace qvx::bookread {

struct Block {
  enum Kind { kHeading, kFlow, kLaidOut };
  Kind kind = kLaidOut;
  unsigned first = 0, next = 0;    // indents of the first and the following lines
  std::vector<std::string> lines;  // UTF-8; a flow block's lines are one text
  std::vector<std::string> spots;  // index entries placed in the block
  bool compact = false;            // follows the block before it without a blank line
};

std::vector<Block> showTopic(const Reading& reading, const Topic& topic);
// The same for a topic's records given as UTF-8 text.
std::vector<Block> showRecords(const Reading& reading, const std::vector<std::string>& records);

// The blocks as lines of text: blocks apart by a blank line, flow blocks
// wrapped to `width` (0: one line each).
std::vector<std::string> layOut(const std::vector<Block>& blocks, size_t width);

}  // namespace qvx::bookread
