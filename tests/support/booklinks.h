// A test's own reader of a book file's block links: where each section of
// the builder part lies, and whether every stored block number lands on it.
#pragma once
#include <string>
#include <vector>

namespace qvx::test {

// The faults found in the block links of a whole book file (its bytes);
// empty when every link lands on its section.
std::vector<std::string> BookLinkFaults(const std::string& book);

}  // namespace qvx::test
