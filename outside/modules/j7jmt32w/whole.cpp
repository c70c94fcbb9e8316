// A whole conversion in the helper program: the library's J7Jto or J7Jfrom,
// with a status routine that hands every report to the caller and brings
// back its answer.
#include "helper.h"
#include "qvx/j7j.h"

namespace qvx::helper {
namespace {

using namespace qvx::handover;

Helper* running = nullptr;

// A caller that is gone cancels the conversion.
int32_t QVX_STDCALL exchangeProgress(int32_t percent) {
  Helper& h = *running;
  if (h.callerGone) return -1;
  h.block().put(kPercentComplete, percent);
  if (!h.primary.signal() || !h.awaitCaller()) return -1;
  return h.block().get(kResult);
}

}  // namespace

int ServeWhole(Helper& h, bool to) {
  SharedBlock block = h.block();
  auto convert = reinterpret_cast<J7JConvertFn>(h.entry(to ? J7J_ENTRY_TO : J7J_ENTRY_FROM));
  block.store(kResult, 0);  // attached
  int32_t result = J7J_ERR_INTERNAL;
  if (convert) {
    running = &h;
    result = convert(h.first.c_str(), h.second.c_str(), h.version.c_str(), h.optionList.data(),
                     &exchangeProgress);
    running = nullptr;
  }
  block.put(kResult, result);
  block.put(kDone, 1);
  h.primary.signal();
  return 0;
}

}  // namespace qvx::helper
