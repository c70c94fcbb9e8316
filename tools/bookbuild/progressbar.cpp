// The progress bar's line: built apart from the terminal so that it can be checked.
#include "progressbar.h"

#include <algorithm>
#include <cstdio>

namespace bookbuild {
namespace {

constexpr int kBarWidth = 30;

// Cuts UTF-8 text to `width` characters, never inside a character.
std::string cutToWidth(const std::string& text, size_t width) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (!continuation && characters++ == width) return text.substr(0, i);
  }
  return text;
}

}  // namespace

std::string barLine(int stage, int stages, int percent, const std::string& status, size_t width) {
  percent = std::clamp(percent, 0, 100);
  std::string line;
  if (stage > 0 && stages > 0) line = "[" + std::to_string(stage) + "/" + std::to_string(stages) + "] ";
  int filled = percent * kBarWidth / 100;
  line += "[" + std::string(static_cast<size_t>(filled), '#') +
          std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] ";
  char digits[8];
  std::snprintf(digits, sizeof digits, "%3d%%", percent);
  line += digits;
  if (!status.empty()) line += " " + status;
  return cutToWidth(line, width);
}

}  // namespace bookbuild
