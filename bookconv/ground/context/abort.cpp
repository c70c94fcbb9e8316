// The converter's fatal stop and its cancel checks.
#include "abort.h"

#include <thread>

#include "convstate.h"
#include "qvx/bookconv/bookconv.h"
#include "qvx/buildcmn/records.h"
#include "qvx/buildcmn/status.h"

namespace qvx::conv {

void Q7Abort(int16_t code) { throw qvx::StageExit(code); }

namespace {
// The code another thread asked for, taken; 0 when none is. Asked once a
// record: a plain load first, as the locked exchange costs more than the
// rest of the check.
int takePendingAbort(ConverterState& state) {
  return state.pendingAbort.load(std::memory_order_relaxed) != 0 ? state.pendingAbort.exchange(0) : 0;
}
}  // namespace

void cancelCheck(ConverterState& state) {
  if (int pending = takePendingAbort(state)) Q7Abort(static_cast<int16_t>(pending));
  BOOL32* cancel = state.info ? state.info->pfAbortFlag : nullptr;
  if (cancel != nullptr && qvx::loadWord(*cancel) != 0) Q7Abort(kCodeCancelled);
}

void reportStatus(ConverterState& state, int number, int percent) {
  SendStatus(state.sink.build, number, percent);
  if (int pending = takePendingAbort(state)) Q7Abort(static_cast<int16_t>(pending));
}

}  // namespace qvx::conv

// The C entry for callers outside the converter. On the conversion's thread
// the caller runs below Bif2Boo (the terminate hook, the memory service), so
// the exception unwinds through it back to Bif2Boo's catch. Another thread
// cannot unwind the conversion: it leaves the code for the next check.
QVX_API void Q7Abort(int16_t code) {
  using namespace qvx::conv;
  ConverterState* state = runningConversion();
  if (state == nullptr) return;
  if (state->owner == std::this_thread::get_id()) throw qvx::StageExit(code);
  state->pendingAbort.store(code != 0 ? code : kCodeCancelled);
}
