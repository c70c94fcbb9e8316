// Skipping records and looking ahead in the intermediate stream. A
// look-ahead keeps what it read and gives it back newest first, so the next
// reads see the input as it was.
#include <cstdint>
#include <string_view>

#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"

namespace qvx::filt {
namespace {

constexpr int kLookAheadMax = 30;

int32_t documentNumber = 0;

class LookAhead {
 public:
  // The next byte, kept for giving back; -1 at the end of input or when the
  // look-ahead is full.
  int read() {
    if (count_ == kLookAheadMax) return -1;
    int c = b_getc();
    if (c >= 0) bytes_[count_++] = static_cast<unsigned char>(c);
    return c;
  }
  void giveBack() {
    while (count_ > 0) b_unget(bytes_[--count_]);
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
  unsigned char bytes_[kLookAheadMax];
  int count_ = 0;
};

}  // namespace

void x_icf() {
  int depth = 1;
  for (int c = b_getc(); c != -1; c = b_getc()) {
    if (c == ICF_ESC) {
      ++depth;
    } else if (c == ICF_RS && --depth == 0) {
      return;
    }
  }
}

void x_icf2() {
  for (int c = b_getc(); c != -1 && c != ICF_RS; c = b_getc()) {
  }
}

int32_t throwawy(int32_t code) {
  LookAhead ahead;
  bool head = ahead.read() == ICF_ESC && ahead.read() == ICF_GS;
  if (head) {
    for (int i = 0; i < 3; ++i) ahead.read();
  }
  if (!head || !ahead.headAt(0, code)) {
    ahead.giveBack();
    return -1;
  }
  ahead.forget();
  x_icf();
  return 0;
}

void ThrowAwayIcf(int32_t code) {
  const char* wanted = IcfCodeToStr(code);
  // A code that packs from no text is never found: everything goes.
  bool findable = StrToIcfCode(wanted) == code;
  char want[3] = {wanted[0], wanted[1], wanted[2]};
  for (int c = b_getc(); c != -1; c = b_getc()) {
    if (c != ICF_GS || !findable) continue;
    int matched = 0;
    while (matched < 3) {
      int next = b_getc();
      if (next == -1) return;
      if (next != static_cast<unsigned char>(want[matched])) {
        b_unget(next);  // it may begin the next head itself
        break;
      }
      ++matched;
    }
    if (matched == 3) {
      x_icf();
      return;
    }
  }
}

int32_t tst_icf(int32_t code) {
  LookAhead ahead;
  for (int i = 0; i < 5; ++i) {
    if (ahead.read() == -1) break;
  }
  bool found = ahead.headAt(0, code);
  ahead.giveBack();
  return found ? 0 : -1;
}

int32_t find_icf(int32_t code) {
  LookAhead ahead;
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

void chk_icf() {
  static const int32_t kDid = StrToIcfCode("DID");
  documentNumber = 0;
  LookAhead ahead;
  if (ahead.read() != ICF_ESC) {
    ahead.giveBack();
    return;
  }
  for (int i = 0; i < 4; ++i) ahead.read();
  if (!ahead.headAt(0, kDid)) {
    ahead.giveBack();
    return;
  }
  ahead.forget();
  int32_t number = get_dec();
  if (number >= 1) documentNumber = number;
  x_icf();
}

int32_t IcfDocumentNumber() { return documentNumber; }

}  // namespace qvx::filt
