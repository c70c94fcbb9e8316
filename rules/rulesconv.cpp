// Old rules levels brought to today's form, one step at a time.
#include "rulesconv.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "qvx/buildcmn/paths.h"
#include "qvx/rulesio.h"
#include "ruleslists.h"

namespace qvx::rules {

void rewriteOldPattern(const char* src, std::size_t srcSize, char* dst, std::size_t dstSize) {
  if (dstSize == 0) return;
  std::memset(dst, 0, dstSize);
  // The field may lack its NUL: never look past either end.
  const std::string_view text(src, strnlen(src, srcSize));
  std::size_t out = 0;
  auto put = [&](char c) {
    if (out + 1 < dstSize) dst[out++] = c;
  };
  static constexpr std::string_view kNumberGroup = "([0-9]+)";
  for (std::size_t i = 0; i < text.size();) {
    switch (text[i]) {
      case '#':  // the old language's end of pattern
        return;
      case '/':
        i += 1;
        break;
      case '[':  // a class of two letters, "[cC]": its second letter stands
        if (i + 2 < text.size()) put(text[i + 2]);
        i += 4;
        break;
      case '(':  // a number group becomes a sample number, anything else a blank
        if (text.substr(i).starts_with(kNumberGroup)) {
          put('1');
          i += 9;
        } else {
          put(' ');
          i += 10;
        }
        break;
      case '\\':
        if (i + 1 < text.size()) put(text[i + 1]);
        i += 2;
        break;
      default:
        put(text[i]);
        i += 1;
    }
  }
}

void CopyTopicData(INSPECDATA* target, const INSPECDATA11* source) {
  target->usMode = source->usMode;
  copyField(target->szStyleName, sizeof target->szStyleName, fieldText(source->szStyleName));
  target->usOutlineStyleIndex = source->usOutlineStyleIndex;
  rewriteOldPattern(source->szKeyWordRE, sizeof source->szKeyWordRE, target->szKeyWordRE,
                    sizeof target->szKeyWordRE);
  rewriteOldPattern(source->szNumberRE, sizeof source->szNumberRE, target->szNumberRE,
                    sizeof target->szNumberRE);
  target->usREFlag = source->usREFlag;
}

namespace {

// Level 1.1 kept rules of every mode; only mode 1 lives on.
uint16_t copyRules11(const TOPICDATA11* from, TOPICDATA** to) {
  for (; from != nullptr; from = from->pNextTopicData) {
    if (from->pInspecData11->usMode != 1) continue;
    TOPICDATA* item = AllocateTopicData();
    if (item == nullptr) return QVX_RULES_MEMORY;
    CopyTopicData(item->pInspecData, from->pInspecData11);
    AddTopicLinkedListItem(to, item);
  }
  return 0;
}

uint16_t copyRules20(const TOPICDATA* from, TOPICDATA** to) {
  for (; from != nullptr; from = from->pNextTopicData) {
    TOPICDATA* item = AllocateTopicData();
    if (item == nullptr) return QVX_RULES_MEMORY;
    *item->pInspecData = *from->pInspecData;
    AddTopicLinkedListItem(to, item);
  }
  return 0;
}

uint16_t copyNames(const FIGUREDATA* from, FIGUREDATA** to) {
  for (; from != nullptr; from = from->pNextFigureData) {
    FIGUREDATA* item = newStyleName(fieldText(from->szStyleName));
    if (item == nullptr) return QVX_RULES_MEMORY;
    AddFigureLinkedListItem(to, item);
  }
  return 0;
}

// Copies group i of `from` into group i of `to` for the groups both have.
template <typename From, typename To, typename Copy>
uint16_t copyGroups(std::span<From* const> from, std::span<To*> to, Copy copy) {
  const std::size_t n = std::min(from.size(), to.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (uint16_t rc = copy(from[i], &to[i])) return rc;
  }
  return 0;
}

template <typename From, std::size_t N, typename To, std::size_t M, typename Copy>
uint16_t copyGroups(From* const (&from)[N], To* (&to)[M], Copy copy) {
  return copyGroups(std::span<From* const>(from), std::span<To*>(to), copy);
}

}  // namespace

uint16_t Copy11RulesTo20Rules(const RULESDATA11* r11, RULESDATA20* r20) {
  r20->ulCodePage = r11->ulCodePage;
  uint16_t rc = copyGroups(r11->pTopicData, r20->pTopicData, copyRules11);
  if (!rc) rc = copyGroups(r11->pFigureData, r20->pFigureData, copyNames);
  if (!rc) rc = copyGroups(r11->pCaptionData, r20->pCaptionData, copyRules11);
  if (!rc) rc = copyGroups(r11->pAlertData, r20->pAlertData, copyRules11);
  if (!rc) rc = copyGroups(r11->pReferenceData, r20->pReferenceData, copyRules11);
  if (!rc) rc = copyNames(r11->pCommentData, &r20->pCommentData);
  if (!rc) rc = copyRules11(r11->pIgnoreData, &r20->pIgnoreData);
  return rc;
}

// The comment list is not carried over: today it comes from QUARN7EXCLUDE.
uint16_t Copy20RulesTo30Rules(const RULESDATA20* r20, RULESDATA* rules) {
  rules->ulCodePage = r20->ulCodePage;
  uint16_t rc = copyGroups(r20->pTopicData, rules->pTopicData, copyRules20);
  if (!rc) rc = copyGroups(r20->pFigureData, rules->pFigureData, copyNames);
  if (!rc) rc = copyGroups(r20->pCaptionData, rules->pCaptionData, copyRules20);
  if (!rc) rc = copyGroups(r20->pAlertData, rules->pAlertData, copyRules20);
  if (!rc) rc = copyGroups(r20->pReferenceData, rules->pReferenceData, copyRules20);
  if (!rc) rc = copyRules20(r20->pIgnoreData, &rules->pIgnoreData);
  if (!rc) rc = copyGroups(r20->pTermList, rules->pTermList, copyNames);
  if (!rc) rc = copyGroups(r20->pCommandStyle, rules->pCommandStyle, copyNames);
  return rc;
}

}  // namespace qvx::rules
