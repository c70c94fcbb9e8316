// Configuration files: option lines read from a file named by the "C"
// option. A file may name further configuration files.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core.h"
#include "qvx/filt/options.h"

namespace qvx::filt {
namespace {

constexpr char kEndOfText = 0x1A;  // Ctrl-Z: the rest of the file is not read
constexpr size_t kMaxNesting = 16;

// The files being read, outermost first: a file that names itself, directly
// or through others, would otherwise be read without end.
class Reading {
 public:
  Reading(std::vector<std::string>& files, std::string file) : files_(files) {
    files_.push_back(std::move(file));
  }
  ~Reading() { files_.pop_back(); }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

 private:
  std::vector<std::string>& files_;
};

std::string identity(const std::string& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

// Only a plain file is read: a folder or a pipe named by mistake is not a
// configuration file.
bool readWhole(const std::string& path, std::string& text) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return false;
  }
  return !in.bad();
}

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The next line of `text` from `at` (lines end at runs of CR and LF).
std::string_view CopyConfigurationOption(std::string_view text, size_t& at) {
  while (at < text.size() && isLineEnd(text[at])) ++at;
  size_t start = at;
  while (at < text.size() && !isLineEnd(text[at])) ++at;
  return text.substr(start, at - start);
}

}  // namespace

uint32_t LoadConfiguration(const std::string& path) {
  std::string self = identity(path);
  std::vector<std::string>& reading = Core().utils.configFiles;
  if (reading.size() >= kMaxNesting || std::find(reading.begin(), reading.end(), self) != reading.end())
    return 0;
  std::string text;
  if (path.empty() || !readWhole(path, text)) return 0;
  text.resize(std::min(text.size(), text.find(kEndOfText)));

  Reading guard(reading, self);
  uint32_t flags = 0;
  size_t at = 0;
  while (at < text.size()) {
    std::string_view line = CopyConfigurationOption(text, at);
    if (!line.empty()) flags |= CmdParseLine(line);
  }
  return flags;
}

}  // namespace qvx::filt
