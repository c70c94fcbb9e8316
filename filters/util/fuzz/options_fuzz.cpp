// Fuzz target: arbitrary bytes as the filters' option texts. The first byte
// picks the reader: even, each line is one command-line option; odd, the
// bytes are a configuration file.
#include <string>

#include "fuzzfile.h"
#include "qvx/filt/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  qvx::filt::ResetOptionSettings();
  if ((data[0] & 1) == 0) {
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      qvx::filt::CmdParseLine(std::string_view(text).substr(at, end - at));
      at = end + 1;
    }
  } else {
    qvx::filt::LoadConfiguration(qvx::fuzz::writeInput("options.cfg", data + 1, size - 1));
  }
  qvx::filt::ResetOptionSettings();
  return 0;
}
