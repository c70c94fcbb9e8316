// Loading the rules of a build.
#include "bm.h"
#include "qvx/buildmgr.h"
#include "qvx/oswrap.h"
#include "qvx/rulesio.h"

namespace qvx::bm {
namespace {

// The rules reader's failures as the user sees them: not a rules file,
// another level, or else a file that cannot be read.
void reportRulesFailure(BUILDINFO* build, uint16_t rc, const char* name) {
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
