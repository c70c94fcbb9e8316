// Messages of the build manager and the checks of a build record.
#include <string>

#include "bm.h"
#include "qvx/buildcmn/paths.h"

namespace qvx::bm {

// Tests a build record, a path's length and the cancel word for the build's steps. The record's
// pointers are tested from the outside in, so each is known to be non-null before the next test
// reads through it, and only the first gap is named.
std::string missingPart(const BUILDINFO* build) {
  if (build == nullptr) return "the build record";
  const BBOINFO* nb = build->pBBOInfo;
  if (nb == nullptr) return "the notebook";
  if (nb->pBBOGenInfo == nullptr) return "the notebook's general part";
  if (nb->pBBOConInfo == nullptr) return "the notebook's contents part";
  if (nb->pBBOAdvInfo == nullptr) return "the notebook's options part";
  if (nb->pBBOMsgInfo == nullptr) return "the notebook's message part";
  if (build->pQ7Settings == nullptr || build->pQ7Settings->pQ7TmpSet == nullptr)
    return "the settings";
  return {};
}

bool recordIsWhole(BUILDINFO* build) {
  std::string missing = missingPart(build);
  if (missing.empty()) return true;
  driverMessage(build, -kMsgIncomplete, "%s", missing.c_str());
  return false;
}

bool fitsField(BUILDINFO& build, const std::string& path, size_t size, const char* component) {
  // The strict comparison keeps a byte for the NUL: with size 260, 259 characters fit, 260 are
  // refused, and the message gives 259 as the limit.
  if (path.size() < size) return true;
  const MessageTarget to{component != nullptr ? build.hfErrorMessageHandle : 0, component, &build};
  writeStageMessage(to, MessageMark::kMarkBuild, -kMsgPathTooLong, "%s %d", path.c_str(), static_cast<int>(size - 1));
  return false;
}

// Any nonzero value counts; BuildBIF asks between its filters and then returns 0, not a failure.
bool cancelled(BUILDINFO& build) { return qvx::loadWord(build.fAbortFlag) != 0; }

}  // namespace qvx::bm
