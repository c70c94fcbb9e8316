// A block conversion in the helper program: each request of the caller goes
// to the library's own block entries.
#include <algorithm>

#include "helper.h"
#include "qvx/j7j.h"

namespace qvx::helper {
namespace {

using namespace qvx::handover;

struct BlockEntries {
  J7JStartBlocksFn start;
  J7JPutBlockFn put;
  J7JGetBlockFn get;
  J7JStopBlocksFn stop;
};

BlockEntries entriesOf(const Helper& h) {
  return {reinterpret_cast<J7JStartBlocksFn>(h.entry(J7J_ENTRY_START_BLOCKS)),
          reinterpret_cast<J7JPutBlockFn>(h.entry(J7J_ENTRY_PUT_BLOCK)),
          reinterpret_cast<J7JGetBlockFn>(h.entry(J7J_ENTRY_GET_BLOCK)),
          reinterpret_cast<J7JStopBlocksFn>(h.entry(J7J_ENTRY_STOP_BLOCKS))};
}

int32_t transferLength(const SharedBlock& block) {
  return std::clamp<int32_t>(block.get(kTransferLen), 0, static_cast<int32_t>(kTransferSize));
}

}  // namespace

int ServeBlocks(Helper& h, bool to) {
  SharedBlock block = h.block();
  BlockEntries entries = entriesOf(h);
  bool usable =
      entries.start && entries.stop && (to ? entries.put != nullptr : entries.get != nullptr);
  intptr_t handle = usable ? entries.start(h.first.c_str(), h.second.c_str(), h.version.c_str(),
                                           h.optionList.data(), nullptr)
                           : 0;
  if (handle == 0) {
    // Attached, but over: every later request of the caller answers at once.
    block.put(kDone, 1);
    block.store(kResult, J7J_ERR_INTERNAL);
    return 1;
  }
  block.store(kResult, 0);  // attached
  unsigned char* transfer = block.base() + kTransferBlock;
  for (;;) {
    if (!h.awaitCaller()) {
      entries.stop(handle);  // the caller is gone: end the conversion, leave nothing
      return 1;
    }
    int32_t request = block.get(kMode);
    if (request == kToStop || request == kFromStop) {
      block.put(kResult, entries.stop(handle));
      block.put(kDone, 1);
      h.primary.signal();
      return 0;
    }
    if (to && request == kToNext) {
      entries.put(transfer, transferLength(block), handle);
    } else if (!to && request == kFromNext) {
      block.put(kTransferLen, entries.get(transfer, transferLength(block), handle));
    }
    h.primary.signal();
  }
}

}  // namespace qvx::helper
