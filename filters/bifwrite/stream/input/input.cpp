// The redirection and copy stacks of the write filter's input.
#include "stream/input/input.h"

#include "qvx/filt/byteio.h"
#include "qvx/filt/spill.h"
#include "state/output.h"
#include "state/warnings.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// A push past a limit is left out rather than written past the stack; the
// first one of a run is told, so that what it costs is not silent.
void CountOverflow(WriterState& w, int& overflow, int limit, const char* what) {
  if (overflow++ == 0) ReportWarning(w, kMsgInputNestedTooDeep, "%d %s", limit, what);
}

void CopyFunction(int c) {
  // The filter core's copy hook takes a byte only: the state is the bound one.
  WriterState::InputStacks& in = Writer().Input;
  for (int i = 0; i < in.CopyDepth; ++i) {
    bufput(c, in.Copy[i].Buffer);
    ++in.Copy[i].Held;
  }
}

// A byte pushed back was taken from the input before: its copy goes. A
// buffer that holds no copy of it (it was read before the buffer was
// pushed) keeps what it has.
void CopyUnGetFunction(int) {
  // The filter core's copy hook takes a byte only: the state is the bound one.
  WriterState::InputStacks& in = Writer().Input;
  for (int i = 0; i < in.CopyDepth; ++i) {
    if (in.Copy[i].Held == 0) continue;
    bufunput(in.Copy[i].Buffer);
    --in.Copy[i].Held;
  }
}

}  // namespace

bool RedirectStackFull(const WriterState& w) {
  return w.Input.RedirectDepth >= kMaxRedirectDepth || w.Input.RedirectOverflow > 0;
}

bool PushRedirectInput(WriterState& w, InputFunction get) {
  WriterState::InputStacks& in = w.Input;
  if (RedirectStackFull(w)) {
    CountOverflow(w, in.RedirectOverflow, kMaxRedirectDepth, "input functions");
    return false;
  }
  in.Redirect[in.RedirectDepth++] = get;
  RedirectInput(get);
  return true;
}

int PopRedirectInput(WriterState& w) {
  WriterState::InputStacks& in = w.Input;
  int depth = in.RedirectDepth + in.RedirectOverflow;
  if (in.RedirectOverflow > 0) {
    --in.RedirectOverflow;
    return depth;
  }
  if (in.RedirectDepth == 0) return 0;
  InputFunction top = in.Redirect[--in.RedirectDepth];
  if (top == GetFICCharacter)
    CloseFICBuffer(w);
  else if (top == CharFromOOPsBuffer)
    CloseBuffer(w.OOPsBuffer);
  if (in.RedirectDepth == 0)
    RedirectInputClose();
  else
    RedirectInput(in.Redirect[in.RedirectDepth - 1]);
  return depth;
}

bool PushCopyInput(WriterState& w, int buffer) {
  WriterState::InputStacks& in = w.Input;
  if (in.CopyDepth >= kMaxCopyDepth || in.CopyOverflow > 0) {
    CountOverflow(w, in.CopyOverflow, kMaxCopyDepth, "input copies");
    return false;
  }
  in.Copy[in.CopyDepth++] = {buffer, 0};
  if (in.CopyDepth == 1) CopyGetUnget(CopyFunction, CopyUnGetFunction);
  return true;
}

void PopCopyInput(WriterState& w) {
  WriterState::InputStacks& in = w.Input;
  if (in.CopyOverflow > 0) {
    --in.CopyOverflow;
    return;
  }
  if (in.CopyDepth == 0) return;
  if (--in.CopyDepth == 0) CopyGetUngetClose();
}

}  // namespace qvx::bifw
