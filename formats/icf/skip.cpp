// Skipping records and looking ahead in the intermediate stream. A
// look-ahead keeps what it read and gives it back newest first, so the next
// reads see the input as it was.
#include <cstdint>
#include <string_view>

#include "qvx/icf/read.h"

namespace qvx::icf {
namespace {

constexpr int kLookAheadMax = 30;

class LookAhead {
 public:
  explicit LookAhead(Source& in) : in_(in) {}
  // The next byte, kept for giving back; -1 at the end of input or when the
  // look-ahead is full.
  int read() {
    if (count_ == kLookAheadMax) return -1;
    int c = in_.get();
    if (c >= 0) bytes_[count_++] = static_cast<unsigned char>(c);
    return c;
  }
  void giveBack() {
    while (count_ > 0) in_.unget(bytes_[--count_]);
  }
  void forget() { count_ = 0; }
  int size() const { return count_; }
  int operator[](int i) const { return bytes_[i]; }
  // The record head "ESC GS code" (the first byte not examined) at `at`.
  bool headAt(int at, int32_t code) const {
    if (at + 5 > count_ || bytes_[at + 1] != ICF_GS) return false;
    int32_t found =
        StrToIcfCode(std::string_view(reinterpret_cast<const char*>(bytes_ + at + 2), 3));
    return found >= 0 && found == code;
  }

 private:
  Source& in_;
  unsigned char bytes_[kLookAheadMax];
  int count_ = 0;
};

}  // namespace

void x_icf(Source& in) {
  int depth = 1;
  for (int c = in.get(); c != -1; c = in.get()) {
    if (c == ICF_ESC) {
      ++depth;
    } else if (c == ICF_RS && --depth == 0) {
      return;
    }
  }
}

void x_icf2(Source& in) {
  for (int c = in.get(); c != -1 && c != ICF_RS; c = in.get()) {
  }
}

int32_t throwawy(Source& in, int32_t code) {
  LookAhead ahead(in);
  bool head = ahead.read() == ICF_ESC && ahead.read() == ICF_GS;
  if (head) {
    for (int i = 0; i < 3; ++i) ahead.read();
  }
  if (!head || !ahead.headAt(0, code)) {
    ahead.giveBack();
    return -1;
  }
  ahead.forget();
  x_icf(in);
  return 0;
}

void ThrowAwayIcf(Source& in, int32_t code) {
  const char* wanted = IcfCodeToStr(code);
  // A code that packs from no text is never found: everything goes.
  bool findable = StrToIcfCode(wanted) == code;
  char want[3] = {wanted[0], wanted[1], wanted[2]};
  for (int c = in.get(); c != -1; c = in.get()) {
    if (c != ICF_GS || !findable) continue;
    int matched = 0;
    while (matched < 3) {
      int next = in.get();
      if (next == -1) return;
      if (next != static_cast<unsigned char>(want[matched])) {
        in.unget(next);  // it may begin the next head itself
        break;
      }
      ++matched;
    }
    if (matched == 3) {
      x_icf(in);
      return;
    }
  }
}

int32_t tst_icf(Source& in, int32_t code) {
  LookAhead ahead(in);
  for (int i = 0; i < 5; ++i) {
    if (ahead.read() == -1) break;
  }
  bool found = ahead.headAt(0, code);
  ahead.giveBack();
  return found ? 0 : -1;
}

int32_t find_icf(Source& in, int32_t code) {
  LookAhead ahead(in);
  int escAt = -1;
  while (escAt < 0 || ahead.size() - escAt < 5) {
    int c = ahead.read();
    if (c == -1) break;
    if (escAt < 0 && c == ICF_ESC) escAt = ahead.size() - 1;
  }
  bool found = escAt >= 0 && ahead.headAt(escAt, code);
  ahead.giveBack();
  return found ? 0 : -1;
}

int32_t chk_icf(Source& in) {
  static const int32_t kDid = StrToIcfCode("DID");
  LookAhead ahead(in);
  if (ahead.read() != ICF_ESC) {
    ahead.giveBack();
    return 0;
  }
  for (int i = 0; i < 4; ++i) ahead.read();
  if (!ahead.headAt(0, kDid)) {
    ahead.giveBack();
    return 0;
  }
  ahead.forget();
  int32_t number = get_dec(in);
  x_icf(in);
  return number >= 1 ? number : 0;
}

}  // namespace qvx::icf
