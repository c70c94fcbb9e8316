// Walks over the list heads of a rules record, for the operations that treat
// every list alike (emptying, freeing, copying).
#pragma once

#include <cstring>
#include <string_view>

#include "qvx/buildcmn/rulesdata.h"

namespace qvx::rules {

// Calls onRules(head) for every style-rule list head and onNames(head) for
// every style-name list head, in the order of the record.
template <typename Rules, typename OnRules, typename OnNames>
void forEachList(Rules& r, OnRules onRules, OnNames onNames) {
  for (auto& head : r.pTopicData) onRules(head);
  for (auto& head : r.pFigureData) onNames(head);
  for (auto& head : r.pCaptionData) onRules(head);
  for (auto& head : r.pAlertData) onRules(head);
  for (auto& head : r.pReferenceData) onRules(head);
  onNames(r.pCommentData);
  onRules(r.pIgnoreData);
  if constexpr (requires { r.pTermList; }) {
    for (auto& head : r.pTermList) onNames(head);
    for (auto& head : r.pCommandStyle) onNames(head);
  }
}

// Calls fn(item) for every item of a list, in list order; fn may free it.
template <typename Item, typename Fn>
void forEachItem(Item* head, Item* Item::*next, Fn fn) {
  for (Item* item = head; item != nullptr;) {
    Item* following = item->*next;
    fn(item);
    item = following;
  }
}

inline void forEachTopic(TOPICDATA* head, auto fn) {
  forEachItem(head, &TOPICDATA::pNextTopicData, fn);
}
inline void forEachTopic(TOPICDATA11* head, auto fn) {
  forEachItem(head, &TOPICDATA11::pNextTopicData, fn);
}
inline void forEachName(FIGUREDATA* head, auto fn) {
  forEachItem(head, &FIGUREDATA::pNextFigureData, fn);
}

// The text of a fixed field, up to its NUL or its end.
template <std::size_t N>
std::string_view fieldText(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

// A fresh zeroed style-name item holding name (cut to fit), not yet linked;
// null when memory runs out.
FIGUREDATA* newStyleName(std::string_view name);

}  // namespace qvx::rules
