// Runs of words joined by a separator token (hyphen or slash), and their
// join into one token described by records in pool 1.
#pragma once
#include <string>
#include <vector>

#include "frame.h"

namespace qvx::lex::hand {

// One word of a run and the separator after it (none after the last).
struct RunPart {
  TokenRecord* word = nullptr;
  TokenRecord* separator = nullptr;
  bool lineEnd = false;  // the separator ends a line: blanks and an element of type 2
  bool keep = true;      // the separator stays in the joined word
};

struct Run {
  std::vector<RunPart> parts;
  std::vector<TokenRecord*> tokens;  // every token from the first word to the last
  uint32_t lineEnds = 0;
};

// The run through the separator token `at`: the word before it, then
// separators and words while they follow without blanks (or across a line
// end when `lineEnds`). Fewer than two parts: no run.
Run collectRun(Frame& f, TokenRecord* at, bool (*isSeparator)(Frame&, const TokenRecord*),
               bool lineEnds);

// What the joined token is told about itself.
struct JoinDescription {
  std::string joined;     // the text behind 0x300A (with `withJoined`)
  bool withJoined = false;
  size_t after = 0;       // where the text after the last kept separator starts in `joined`
                          // (or in the token's own text); npos: no such separator
  std::vector<std::pair<uint16_t, uintptr_t>> extra;  // further properties
};

// Joins the run into one token with the records of the description: 73, or
// 76 with the unit as it was when the pool cannot hold them.
uint16_t joinRun(Frame& f, const Run& run, const JoinDescription& d);
// Several runs of one unit, each joined as joinRun joins it (a run of one
// token only takes its properties), all or none: 73, or 76 with the unit as
// it was. The frame's current token is the last run's.
struct RunJoin {
  const Run* run;
  const JoinDescription* description;
};
uint16_t joinRuns(Frame& f, const std::vector<RunJoin>& joins);

// The text of a word token.
std::string textOf(const TokenRecord* t);
// The code page's byte for a code (the first byte that has it), or 0.
unsigned char byteOfCode(const Frame& f, uint16_t code);

}  // namespace qvx::lex::hand
