// A resource library for the message tests: its texts are set by the test
// that loads it, so each case states the text it works on.
#include <cstring>
#include <map>
#include <string>

#include "qvx/export.h"
#include "qvx/qvxres.h"

namespace {
std::map<unsigned, std::string>& texts() {
  static std::map<unsigned, std::string> table;
  return table;
}
}  // namespace

QVX_API int QvxResString(unsigned id, char* buffer, int size) {
  auto found = texts().find(id);
  if (found == texts().end() || buffer == nullptr || size <= 0) return 0;
  size_t n = found->second.size() < static_cast<size_t>(size - 1) ? found->second.size()
                                                                   : static_cast<size_t>(size - 1);
  std::memcpy(buffer, found->second.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// A null text removes the resource.
QVX_API void TestResSetText(unsigned id, const char* text) {
  if (text == nullptr)
    texts().erase(id);
  else
    texts()[id] = text;
}

QVX_API void TestResClear() { texts().clear(); }
