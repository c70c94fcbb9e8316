// One text of a slide as output lines: line ends, field codes, control
// bytes and the code-page conversion.
#pragma once
#include <cstdint>
#include <functional>

#include "reader.h"

namespace qvx::slid {

class SlideText {
 public:
  using Put = std::function<void(int byte)>;
  SlideText(const Reader& r, Put put) : r_(r), put_(std::move(put)) {}
  // Every text starts outside a field code.
  void begin() { skipping_ = false; }
  void byte(unsigned char c);
  // After a non-empty text one more line end follows.
  void end(bool nonEmpty);

 private:
  void lineEnd();
  const Reader& r_;
  Put put_;
  bool skipping_ = false;
};

}  // namespace qvx::slid
