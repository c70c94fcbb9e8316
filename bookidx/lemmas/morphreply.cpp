// Reading the base forms out of a morphology reply, never past its end.
#include "lemmas.h"

namespace qvx::bookidx {

namespace {
constexpr size_t kReadingHead = 13;  // tag, class, category, sub-code, form count
constexpr size_t kExtraUnit = 4;     // the bytes that follow a reading's forms

// A cursor over reply[0, end) that refuses to step past the end.
struct Cursor {
  const unsigned char* reply;
  size_t end;
  size_t at = 0;
  bool has(size_t n) const { return n <= end - at; }
  bool byte(size_t& value) {
    if (!has(1)) return false;
    value = reply[at++];
    return true;
  }
  bool skip(size_t n) {
    if (!has(n)) return false;
    at += n;
    return true;
  }
};

// A form can become a vocabulary entry: not empty, no longer than a word,
// and no NUL inside (entry texts end at their NUL).
bool usable(const unsigned char* text, size_t size, size_t maxForm) {
  if (size == 0 || size > maxForm) return false;
  for (size_t i = 0; i < size; ++i)
    if (text[i] == 0) return false;
  return true;
}
}  // namespace

std::vector<MorphForm> bldmorphforms(const unsigned char* reply, size_t used, size_t area,
                                     size_t maxForm) {
  std::vector<MorphForm> forms;
  Cursor in{reply, used == 0 || used > area ? area : used};
  size_t length = 0, readings = 0;
  if (!in.byte(length) || !in.skip(length) || !in.byte(readings)) return forms;
  for (size_t r = 0; r < readings; ++r) {
    if (!in.has(kReadingHead)) return forms;
    size_t count = reply[in.at + kReadingHead - 1];
    in.skip(kReadingHead);
    for (size_t f = 0; f < count; ++f) {
      size_t size = 0;
      if (!in.byte(size) || !in.has(size)) return forms;
      if (usable(reply + in.at, size, maxForm)) forms.push_back({reply + in.at, size});
      in.skip(size);
    }
    size_t extra = 0;
    if (!in.byte(extra) || !in.skip(kExtraUnit * extra)) return forms;
  }
  return forms;
}

}  // namespace qvx::bookidx
