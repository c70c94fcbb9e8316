// Run-length code words of the facsimile recommendation as bit strings.
#pragma once
#include <vector>

namespace qvx::faxread {

struct CodeWord {
  const char* bits;  // '0' and '1', first bit first
  int run;
};

const std::vector<CodeWord>& whiteCodes();
const std::vector<CodeWord>& blackCodes();
const std::vector<CodeWord>& extendedCodes();

}  // namespace qvx::faxread
