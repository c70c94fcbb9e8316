// Text of the book's code page converted for the terminal.
#include "qvx/oemtext.h"

#include <ctime>

#include "qvx/codepage/codepage.h"

namespace qvx::plat {

std::string oemToUtf8(std::string_view text, unsigned codePage) {
  const char* const* upper = codePage == 437 ? codepage::kCp437Upper : codepage::kCp850Upper;
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out += c;
    else
      out += upper[byte - 0x80];
  }
  return out;
}

TimeOfDay timeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace qvx::plat
