// Loading the rules of a build.
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "bm.h"
#include "qvx/buildmgr.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/os.h"
#include "qvx/rulesio.h"

namespace qvx::bm {
namespace {

// Why a file cannot be opened for reading: the text of the error a fresh
// attempt gets.
std::string whyNotOpened(const char* name) {
  int fd = qvx::os::openFile(name, O_RDONLY);
  if (fd < 0) return std::strerror(errno);
  qvx::os::closeFile(fd);
  return "it went away or cannot be read";
}

// The rules reader's failures as the user sees them: a file that cannot be
// opened (and why), not a rules file, another level, or else a damaged file.
void reportRulesFailure(BUILDINFO* build, uint16_t rc, const char* name) {
  if (rc == QVX_RULES_OPEN) {
    driverMessage(build, -QVX_RULES_OPEN, "%s%s", name, whyNotOpened(name).c_str());
    return;
  }
  int number = rc == QVX_RULES_NOTRULES || rc == QVX_RULES_LEVEL ? rc : QVX_RULES_DAMAGED;
  driverMessage(build, -number, "%s", name);
}

void dropRules(BUILDINFO& build) {
  if (build.pRulesData == nullptr) return;
  FreeRULESDATA(build.pRulesData);
  build.pRulesData = nullptr;
}

}  // namespace
}  // namespace qvx::bm

using namespace qvx::bm;

namespace {
uint16_t loadRules(BUILDINFO* build) {
  dropRules(*build);
  if (build->pBBOInfo == nullptr || build->pBBOInfo->pBBOGenInfo == nullptr) {
    driverMessage(build, -kMsgIncomplete, "%s", "the notebook's general part");
    return 1;
  }
  const char* name = build->pBBOInfo->pBBOGenInfo->szRulesFName;
  if (*name == '\0') {  // a missing name is not a damaged file
    driverMessage(build, -kMsgNotNamed, "%s", "rules file");
    return 1;
  }
  uint16_t kind = 0;
  if (uint16_t rc = QueryRulesFileType(name, &kind, 0)) {
    reportRulesFailure(build, rc, name);
    return 1;
  }
  auto* rules = static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA)));
  if (rules == nullptr) {
    driverMessage(build, -qvx::msgno::kNotEnoughMemoryIsAvailableToContinue, "");
    return 1;
  }
  InitRULESDATA(rules);
  if (uint16_t rc = GetRulesFileData(name, rules, 0)) {
    FreeRULESDATA(rules);  // with what was read so far
    reportRulesFailure(build, rc, name);
    return 1;
  }
  build->pRulesData = rules;
  return 0;
}
}  // namespace

QVX_API uint16_t GetRules(BUILDINFO* build) {
  if (build == nullptr) return 1;
  return guarded(build, [&] { return loadRules(build); }, uint16_t{1});
}
