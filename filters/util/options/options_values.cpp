// The option settings and the small option services: name/value pairs,
// reference file names, addresses in option text.
#include <string>
#include <string_view>

#include "core.h"
#include "qvx/filt/options.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

constexpr size_t kMaxCommandPairs = 25;

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (to_up(static_cast<unsigned char>(a[i])) != to_up(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(to_up(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Names handed to the filter may come from documents written elsewhere, so
// the file part follows any of the separators "/", "\" and ":".
std::string_view filePart(std::string_view name) {
  size_t at = name.find_last_of("/\\:");
  return at == std::string_view::npos ? name : name.substr(at + 1);
}

}  // namespace

OptionSettings& Options() { return Core().utils.options; }

void ResetOptionSettings() { Options() = OptionSettings{}; }

void LoadCommandNameValue(std::string_view text) {
  size_t equals = text.find('=');
  if (equals == std::string_view::npos) return;
  auto& pairs = Settings().commandPairs;
  if (pairs.size() >= kMaxCommandPairs) return;
  std::string_view value = text.substr(equals + 1);
  value = value.substr(0, value.find('='));
  pairs.emplace_back(std::string(text.substr(0, equals)), std::string(value));
}

int32_t j7jGetCmdLineOption(std::string_view name, std::string& value) {
  for (const auto& [storedName, storedValue] : Settings().commandPairs) {
    if (equalNoCase(storedName, name)) {
      value = storedValue;
      return 1;
    }
  }
  return 0;
}

std::string FixReferenceFileName(std::string_view document, std::string_view name) {
  const OptionSettings& o = Options();
  if (!o.referenceFiles) return std::string(name);
  std::string folder = o.referenceDirectory;
  if (folder.empty()) {
    size_t slash = document.find_last_of('/');
    if (slash != std::string_view::npos) folder = document.substr(0, slash + 1);
  } else if (folder.back() != '/') {
    folder += '/';
  }
  return folder + std::string(filePart(name));
}

uint32_t make_addr(std::string_view text) {
  uint32_t parts[2] = {0, 0};
  int part = 0;
  for (char c : text.substr(0, 8)) {
    if (c == ':' && part == 0) {
      part = 1;
      continue;
    }
    int digit = hexDigit(c);
    if (digit < 0) break;
    parts[part] = ((parts[part] << 4) | static_cast<uint32_t>(digit)) & 0xFFFF;
  }
  return parts[0] << 16 | parts[1];
}

void opt_look(std::string_view) {}

int32_t* GetDefSettings() { return Options().defSettings.data(); }

const std::string& GetARG0_BasePath() { return Options().basePath; }

// A converter may give this hook a body of its own by defining it.
__attribute__((weak)) int32_t J7JInititialization() { return 0; }

}  // namespace qvx::filt
