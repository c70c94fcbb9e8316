// Test helpers of the pass-0 block handlers: pass 0 run over a small BIF
// body, with what it wrote, the messages and the state it left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convtest.h"

namespace qvx::conv::test {

struct BlockRun {
  int16_t code = 0;  // the abort code, 0 when pass 0 returned
  std::string fif;   // the pass-0 file
  std::vector<qvx::test::Written> messages;
  bool inBorder = false;  // a bordered block is open at the end
  std::string language;   // the book's language, "" when none was named

  // The message of that number, or null.
  const qvx::test::Written* message(int number) const;
};

// Runs pass 0 over the document type declaration and `body` (tag
// characters "<" and ">", code page 437) in a conversion of its own, with
// the given stages.
BlockRun runBlocks(const std::string& body, uint16_t docType = 0,
                   const ConverterStages& stages = defaultConverterStages());

// Lines of the pass-0 file, each ended by CR LF.
std::string records(const std::vector<std::string>& lines);

}  // namespace qvx::conv::test
