// Rules records as a whole: emptying, freeing and the editor's RULESINFO.
#include <cstring>

#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/rulesio.h"
#include "ruleslists.h"

namespace qvx::rules {

FIGUREDATA* newStyleName(std::string_view name) {
  auto* item = static_cast<FIGUREDATA*>(_Q7Calloc(1, sizeof(FIGUREDATA)));
  if (item != nullptr) copyField(item->szStyleName, sizeof item->szStyleName, name);
  return item;
}

namespace {

// Sets the heads to null without freeing what they point to, so a block whose lists hold items
// must go through its Free function instead. The code page is left as it was.
template <typename Rules>
void emptyLists(Rules* rules) {
  forEachList(*rules, [](auto& head) { head = nullptr; }, [](auto& head) { head = nullptr; });
}

void freeNames(FIGUREDATA* head) {
  forEachName(head, [](FIGUREDATA* item) { _Q7Free(item); });
}

}  // namespace
}  // namespace qvx::rules

using namespace qvx::rules;

QVX_API void InitRULESDATA(RULESDATA* rules) { emptyLists(rules); }
QVX_API void InitRULESDATA20(RULESDATA20* rules) { emptyLists(rules); }
QVX_API void InitRULESDATA11(RULESDATA11* rules) { emptyLists(rules); }

QVX_API void FreeRULESDATA(RULESDATA* rules) {
  if (rules == nullptr) return;
  // The lists go first, because their heads lie inside the block that is freed last.
  forEachList(
      *rules, [](TOPICDATA* head) { forEachTopic(head, FreeTopicData); }, freeNames);
  _Q7Free(rules);
}

// This compiles only while a RULESDATA20* converts to a RULESDATA* without a cast; if the two
// types ever part, it needs a list walk of its own.
QVX_API void FreeRULESDATA20(RULESDATA20* rules) { FreeRULESDATA(rules); }

QVX_API void FreeRULESDATA11(RULESDATA11* rules) {
  if (rules == nullptr) return;
  forEachList(
      *rules, [](TOPICDATA11* head) { forEachTopic(head, FreeTopicData11); }, freeNames);
  _Q7Free(rules);
}

QVX_API RULESINFO* AllocateNewRULESINFO(void) {
  auto* info = static_cast<RULESINFO*>(_Q7Calloc(1, sizeof(RULESINFO)));
  auto* window = static_cast<RULESWNDINFO*>(_Q7Calloc(1, sizeof(RULESWNDINFO)));
  auto* rules = static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA)));
  // It is all or nothing: when one block is missing the others are given back, so a caller never
  // gets a half-built RULESINFO.
  if (info == nullptr || window == nullptr || rules == nullptr) {
    _Q7Free(info);
    _Q7Free(window);
    _Q7Free(rules);
    return nullptr;
  }
  info->pRulesWndInfo = window;
  info->pRulesData = rules;
  // The window must be linked before this call, since InitRulesInfo reaches the description
  // through pRulesWndInfo.
  InitRulesInfo(info);
  InitRULESDATA(rules);
  return info;
}

QVX_API uint16_t InitRulesInfo(RULESINFO* info) {
  info->szRulesFName[0] = '\0';
  if (info->pRulesWndInfo != nullptr) info->pRulesWndInfo->szRulesDescription[0] = '\0';
  return 0;
}

QVX_API void FreeRULESINFO(RULESINFO* info) {
  if (info == nullptr) return;
  // The two inner blocks go before info, which holds the pointers to them.
  FreeRULESDATA(info->pRulesData);
  _Q7Free(info->pRulesWndInfo);
  _Q7Free(info);
}
