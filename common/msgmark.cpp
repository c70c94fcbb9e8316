// The build's message mark: set by every shown message that is not a status,
// so that a successful build ends with 1203 rather than 1101.
#include "msgmark.h"

#include <algorithm>
#include <array>

#include "msgtext.h"
#include "qvx/messages.h"
#include "qvx/status.h"

namespace qvx::msg {
namespace {
constexpr std::array kProgress{1003, 1007, 1009, 1011, 1013, 1015, 1017, 1019, 1099};
constexpr std::array kEnd{1101, 1103, 1105, 1203};
constexpr std::array kStage{1002, 1012, 1014, 1016, 1018};

template <typename List>
bool listed(const List& list, int number) {
  return std::find(list.begin(), list.end(), number) != list.end();
}
}  // namespace

bool isProgressNumber(int number) { return listed(kProgress, signedNumber(number)); }
bool isEndNumber(int number) { return listed(kEnd, signedNumber(number)); }
bool isStatusNumber(int number) {
  return isProgressNumber(number) || isEndNumber(number) ||
         listed(kStage, signedNumber(number));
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
