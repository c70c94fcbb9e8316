// Case-insensitive text functions (letters a-z only, as the stream's code
// pages agree on no others).
#include <cstring>

#include "qvx/filt/services.h"

namespace qvx::filt {

int to_up(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

const char* strstri(const char* text, const char* part) {
  if (!text || !part) return nullptr;
  size_t length = std::strlen(part);
  for (const char* at = text;; ++at) {
    size_t i = 0;
    while (i < length && to_up(static_cast<unsigned char>(at[i])) ==
                             to_up(static_cast<unsigned char>(part[i])))
      ++i;
    if (i == length) return at;
    if (!*at) return nullptr;
  }
}

int yn_strcmpi(const char* text, const char* prefix) {
  if (!text || !prefix) return 0;
  for (; *prefix; ++text, ++prefix) {
    if (to_up(static_cast<unsigned char>(*text)) != to_up(static_cast<unsigned char>(*prefix)))
      return 0;
  }
  return 1;
}

}  // namespace qvx::filt
