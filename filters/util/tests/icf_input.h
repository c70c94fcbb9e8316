// Test input for the stream readers: the byte input reads from a string
// given here, through the byte input's own redirection and push-back.
#pragma once
#include <string>

#include "qvx/filt/byteio.h"

namespace qvx::filt::test {

class StringInput {
 public:
  explicit StringInput(std::string bytes) {
    ResetByteIo();
    state() = {std::move(bytes), 0};
    RedirectInput(&next);
  }
  ~StringInput() {
    RedirectInputClose();
    ResetByteIo();
  }
  StringInput(const StringInput&) = delete;
  StringInput& operator=(const StringInput&) = delete;

  // Everything still to be read, taken through b_getc.
  static std::string rest() {
    std::string bytes;
    for (int c = b_getc(); c != -1; c = b_getc()) bytes += static_cast<char>(c);
    return bytes;
  }

 private:
  struct State {
    std::string bytes;
    size_t at = 0;
  };
  static State& state() {
    static State s;
    return s;
  }
  static int next() {
    State& s = state();
    if (s.at >= s.bytes.size()) return -1;
    return static_cast<unsigned char>(s.bytes[s.at++]);
  }
};

}  // namespace qvx::filt::test
