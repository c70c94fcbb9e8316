// Skipping up to a record, with everything read given back when the input
// ends before the record comes: a record the stream never closes costs
// nothing of the text after it.
#include <string_view>

#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/spill.h"
#include "state/output.h"
#include "stream/input/input.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr int32_t kOOPsSize = 1280;
constexpr int32_t kNoLimit = -2;  // no packed code and not the unknown code -1

// The record head after an ESC: its code, the bytes read kept in `head`
// for giving back. -1 when they make no record head.
int32_t ReadHead(unsigned char (&head)[4], int& count) {
  count = 0;
  int c = b_getc();
  if (c != ICF_GS) {
    b_unget(c);
    return -1;
  }
  head[count++] = static_cast<unsigned char>(c);
  for (int i = 0; i < 3; ++i) {
    c = b_getc();
    if (c < 32) {  // cut short: the byte may begin what comes next
      b_unget(c);
      return -1;
    }
    head[count++] = static_cast<unsigned char>(c);
  }
  return StrToIcfCode(std::string_view(reinterpret_cast<const char*>(head + 1), 3));
}

void GiveBackHead(const unsigned char (&head)[4], int count) {
  while (count > 0) b_unget(head[--count]);
}

int32_t TranAndSkip(int32_t limit) {
  unsigned char head[4];
  int count = 0;
  int32_t code = ReadHead(head, count);
  if (count < 4) {
    GiveBackHead(head, count);
    return -1;
  }
  if (code == limit) {
    GiveBackHead(head, count);
    b_unget(ICF_ESC);
    return code;
  }
  x_icf();
  return code;
}

// What the skip read, from the oldest byte: read again before the input
// that ended. With no room for another input function, it goes back onto
// the input's own push-back, newest byte first, which reads the same.
void GiveBack(WriterState& w) {
  if (!RedirectStackFull(w) && PushRedirectInput(w, CharFromOOPsBuffer)) return;
  for (int c = bufunput(w.OOPsBuffer); c != -1; c = bufunput(w.OOPsBuffer)) b_unget(c);
  CloseBuffer(w.OOPsBuffer);
}

int EatUntil(WriterState& w, int32_t code, int32_t limit) {
  static const int32_t kHNL = StrToIcfCode("HNL");
  if (w.OOPsBuffer != kNoBuffer) return 0;
  w.OOPsBuffer = OpenBuffer(kOOPsSize);
  if (w.OOPsBuffer == kNoBuffer) return 0;
  if (!PushCopyInput(w, w.OOPsBuffer)) {
    PopCopyInput(w);
    CloseBuffer(w.OOPsBuffer);
    return 0;
  }
  int sawParagraphEnd = 0;
  bool found = false;
  while (!found) {
    int c = b_getc();
    if (c == -1) break;
    if (c != ICF_ESC) continue;  // text passes
    int32_t at = TranAndSkip(limit);
    if (at == kHNL) sawParagraphEnd = 1;
    found = at == code || (at == limit && limit != kNoLimit);
  }
  PopCopyInput(w);
  if (!found) {
    // Nothing was passed over after all: a paragraph end read is read again.
    GiveBack(w);
    return 0;
  }
  CloseBuffer(w.OOPsBuffer);
  return sawParagraphEnd;
}

}  // namespace

int32_t TranAndX_ICFCode() { return TranAndSkip(kNoLimit); }
int32_t TranAndX_ICFCodeLimitedBy(int32_t limit) { return TranAndSkip(limit); }

int CharFromOOPsBuffer() {
  WriterState& w = Writer();  // an input function of the filter core takes no argument
  return w.OOPsBuffer == kNoBuffer ? -1 : bufget(w.OOPsBuffer);
}

int EatUntilAndIncluding(WriterState& w, int32_t code) { return EatUntil(w, code, kNoLimit); }

int EatUntilAndIncludingButLimitedBy(WriterState& w, int32_t code, int32_t limit) {
  return EatUntil(w, code, limit);
}

}  // namespace qvx::bifw
