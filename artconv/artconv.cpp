// Entry of the picture converter.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ground/artstate.h"
#include "picpart.h"
#include "piclist.h"
#include "qvx/buildcmn/workfiles.h"
#include "qvx/os.h"

namespace qvx::artconv {
namespace {

// Why a phase failed, as far as the system says: the error of the last
// call that failed (a full disk, a file-size limit), which run() clears
// before it starts.
const char* failureReason() { return errno != 0 ? std::strerror(errno) : "no reason was given"; }

// After each phase: a cancel ends the call (information 5700; the cancel
// word stays set for the caller to see); a negative result is reported.
int afterPhase(const bldginit& block, int result) {
  if (cancelled(block)) {
    message(block.hfMessagePipe, kMsgCancelled, "%s", "");
    return kMsgCancelled;
  }
  if (result < 0) message(block.hfMessagePipe, kMsgFailed, "%s", failureReason());
  return result;
}

// The caller's result: three failures stay negative, every other failure
// becomes positive, and success, information and a cancel give 0.
int16_t callerResult(int result) {
  if (result == kMsgNoModule || result == kMsgFilterFatal || result == kMsgFilterMemory)
    return static_cast<int16_t>(result);
  if (result < 0) return static_cast<int16_t>(-result);
  return 0;
}

void closeList(FILE*& list, const std::string& name, const bldginit& block) {
  if (list == nullptr) return;
  qvx::os::closeStream(list);
  list = nullptr;
  if (block.debug == 0) qvx::os::removeFile(name.c_str());
}

int run(const bldginit& block) {
  const std::string fbg = workFilePath(block.szWorkDir, block.szInstanceID, ext::kFbg);
  const std::string fbl = workFilePath(block.szWorkDir, block.szInstanceID, ext::kFbl);
  WorkLists lists;
  errno = 0;
  lists.fbg = qvx::os::openStream(fbg.c_str(), "w+");
  lists.fbl = lists.fbg != nullptr ? qvx::os::openStream(fbl.c_str(), "w+") : nullptr;
  int result = 0;
  if (lists.fbl == nullptr) {
    message(block.hfMessagePipe, kMsgCannotOpen, "%s",
            lists.fbg == nullptr ? fbg.c_str() : fbl.c_str());
    result = kMsgCannotOpen;
  } else {
    result = afterPhase(block, qvxPictureToMetafile(block, lists));
    if (result == 0) result = afterPhase(block, qvxBuildGHeader(block, lists));
  }
  closeList(lists.fbl, fbl, block);
  closeList(lists.fbg, fbg, block);
  return result;
}

}  // namespace
}  // namespace qvx::artconv

int16_t artconv(const bldginit* block) {
  using namespace qvx::artconv;
  if (block == nullptr || block->pBOOKnam == nullptr || block->pABORT == nullptr ||
      block->szWorkDir == nullptr || block->szInstanceID == nullptr) {
    message(block != nullptr ? block->hfMessagePipe : 0, kMsgBadBlock, "%s", "");
    return callerResult(kMsgBadBlock);
  }
  try {
    return callerResult(run(*block));
  } catch (...) {
    // Only the standard library throws, and only when memory runs out.
    message(block->hfMessagePipe, kMsgFailed, "%s", std::strerror(ENOMEM));
    return callerResult(kMsgFailed);
  }
}
