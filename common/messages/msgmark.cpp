// The build's message mark: set by every shown message that is not a status,
// so that a successful build ends with 1203 rather than 1101.
#include "msgmark.h"

#include "msgtext.h"
#include "qvx/buildcmn/messages.h"
#include "qvx/buildcmn/status.h"

namespace qvx::msg {

bool isProgressNumber(int number) { return isProgressStatus(signedNumber(number)); }
bool isEndNumber(int number) { return isEndStatus(signedNumber(number)); }
bool isStatusNumber(int number) {
  return isProgressNumber(number) || isEndNumber(number) || isStageStatus(signedNumber(number));
}

bool markBuild(BUILDINFO& build) {
  if (build.pBBOInfo == nullptr || build.pBBOInfo->pBBOMsgInfo == nullptr) return false;
  build.pBBOInfo->pBBOMsgInfo->sNumMsgs = 1;
  return true;
}

}  // namespace qvx::msg

int QvxMarkMessage(BUILDINFO* build, int number) {
  if (build == nullptr) build = QvxCurrentBuild();
  if (build == nullptr || qvx::msg::isStatusNumber(number)) return 0;
  return qvx::msg::markBuild(*build) ? 1 : 0;
}
