// The three kinds of run of filterrun, on a filter library already loaded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qvx::filterrun {

struct Request {
  void* library = nullptr;
  bool to = true;  // the library converts "to" (J7Jto) rather than "from"
  std::string first, second, version;
  std::vector<std::string> options;
};

// A result line per conversion ("whole: 0"); false when an entry is missing.
struct Outcome {
  bool ran = false;
  std::vector<std::pair<std::string, int32_t>> results;
};

Outcome RunWhole(const Request& request);
Outcome RunBlocks(const Request& request, int32_t blockSize);
// The second conversion writes SECOND.twice, a copy of SECOND as it was.
Outcome RunTwice(const Request& request);

}  // namespace qvx::filterrun
