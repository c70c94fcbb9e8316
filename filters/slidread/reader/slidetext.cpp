// One text of a slide as output lines. CR and VT end lines like LF; text
// between two bytes 16 (a field code) is left out; other control bytes but
// TAB are dropped, so slide text cannot forge a record of the intermediate
// stream (ESC GS) or a slide break; a character the target code page lacks
// becomes "?".
#include "slidetext.h"

#include "qvx/filt/xchars.h"

namespace qvx::slid {
namespace {

constexpr unsigned char kTab = 9, kLineFeed = 10, kVerticalTab = 11, kReturn = 13;
constexpr unsigned char kFieldMark = 16;
constexpr int kStandIn = '?';

}  // namespace

void SlideText::lineEnd() {
  if (r_.lineEnd != LineEnd::LF) put_(kReturn);
  if (r_.lineEnd != LineEnd::CR) put_(kLineFeed);
}

void SlideText::byte(unsigned char c) {
  if (c == kFieldMark) {
    skipping_ = !skipping_;
    return;
  }
  if (skipping_) return;
  if (c == kReturn || c == kVerticalTab || c == kLineFeed) {
    lineEnd();
    return;
  }
  if (c < 32 && c != kTab) return;
  if (c > 127 && r_.sourcePage != r_.targetPage) {
    int32_t t = filt::TranCodePage(r_.sourcePage, r_.targetPage, c);
    put_(t > 0 ? t : kStandIn);
    return;
  }
  put_(c);
}

void SlideText::end(bool nonEmpty) {
  if (nonEmpty) lineEnd();
}

}  // namespace qvx::slid
