// What the helper program's parts share: the attached block, its events,
// the loaded library and the request's texts.
#pragma once
#include <sys/types.h>

#include <atomic>
#include <string>
#include <vector>

#include "qvx/handover/events.h"
#include "qvx/handover/mapping.h"
#include "qvx/handover/sharedblock.h"

namespace qvx::helper {

struct Helper {
  handover::Mapping mapping;
  handover::NamedEvent primary;      // the filter side waits on it
  handover::NamedEvent subordinate;  // this program waits on it
  void* library = nullptr;
  pid_t caller = 0;
  bool whole = false;  // a whole conversion: the caller kept its target
  std::atomic<bool> callerGone{false};
  std::atomic<bool> cleanedUp{false};

  std::string first, second, version;
  std::vector<std::string> options;
  std::vector<const char*> optionList;  // null-ended

  handover::SharedBlock block() const { return handover::SharedBlock(mapping.base()); }
  // The caller that started this program still runs.
  bool callerAlive() const;
  // Waits for the caller's next request; false when the caller is gone.
  bool awaitCaller();
  // What the pair made goes when the caller is gone: the target back as
  // the caller kept it, the block's file and the two events unlinked.
  // Runs once, from whichever thread comes first.
  void cleanUpAfterCaller();
  void* entry(const char* name) const;
};

// Each answers the program's exit code.
int ServeWhole(Helper& helper, bool to);
int ServeBlocks(Helper& helper, bool to);

}  // namespace qvx::helper
