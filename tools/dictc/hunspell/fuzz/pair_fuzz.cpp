// Fuzz target: arbitrary bytes as an .aff/.dic pair (split at the first zero byte). Every input must end
// in a lemma list or an InputError, never in a crash or a hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "qvx/hunspell/lemmas.h"

namespace {

std::string writeTemp(const char* pattern, const std::string& bytes) {
  std::string path = std::string("/tmp/") + pattern;
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return {};
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  return ok ? path : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string aff = writeTemp("fuzzaff.XXXXXX", input.substr(0, split));
  const std::string dic = writeTemp("fuzzdic.XXXXXX", split == std::string::npos ? "" : input.substr(split + 1));
  if (!aff.empty() && !dic.empty()) {
    try {
      qvx::hunspell::readHunspell(aff, dic);
    } catch (const qvx::hunspell::InputError&) {
    }
  }
  std::remove(aff.c_str());
  std::remove(dic.c_str());
  return 0;
}
