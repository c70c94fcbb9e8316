// A scratch folder for the common services' tests.
#include "scratchdir.h"

#include <fstream>
#include <iterator>

namespace qvx::test {

std::string ScratchDir::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace qvx::test
