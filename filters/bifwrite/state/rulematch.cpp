// Matching a paragraph style name against the rules: the lists are searched
// in a fixed order and the first list holding the name gives the category.
#include <cstring>

#include "stream/input/handlers.h"
#include "state/state.h"

namespace qvx::bifw {

namespace {

constexpr size_t kMaxTemplate = 99;

// The field's text up to its NUL, never past the field's size.
std::string_view FieldText(const char* field, size_t size) {
  return std::string_view(field, strnlen(field, size));
}

// Takes the size from the array type, so it works only on a real array member, not on a pointer to
// one.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}

}  // namespace

// Names must match byte for byte, and the first of several equal entries wins. The templates are
// written only on a match, so a failed search leaves them as they were.
bool FoundInTopicData(const TOPICDATA* list, std::string_view name, std::string& keywordTemplate,
                      std::string& numberTemplate) {
  for (const TOPICDATA* item = list; item; item = item->pNextTopicData) {
    const INSPECDATA* rule = item->pInspecData;
    if (!rule || FieldText(rule->szStyleName) != name) continue;
    keywordTemplate = FieldText(rule->szKeyWordRE).substr(0, kMaxTemplate);
    numberTemplate = FieldText(rule->szNumberRE).substr(0, kMaxTemplate);
    return true;
  }
  return false;
}

// These entries hold the style name themselves and carry no templates.
bool FoundInFigureData(const FIGUREDATA* list, std::string_view name) {
  for (const FIGUREDATA* item = list; item; item = item->pNextFigureData)
    if (FieldText(item->szStyleName) == name) return true;
  return false;
}

// The results are reset first, so no match, or no rules at all, leaves kNoRule, index 0 and empty
// templates.
bool MatchedStyleWithRule(const WriterState& w, std::string_view name, uint8_t& category, int32_t& index,
                          std::string& keywordTemplate, std::string& numberTemplate) {
  category = kNoRule;
  index = 0;
  keywordTemplate.clear();
  numberTemplate.clear();
  const RULESDATA* rules = w.Rules;
  if (!rules) return false;
  // The index is the list's place in its array: a name in the fourth topic list gives kTopicRule
  // with index 3.
  auto topics = [&](TOPICDATA* const* lists, int count, uint8_t kind) {
    for (int i = 0; i < count; ++i) {
      if (FoundInTopicData(lists[i], name, keywordTemplate, numberTemplate)) {
        category = kind;
        index = i;
        return true;
      }
    }
    return false;
  };
  // A negative `at` reports the list's place; otherwise `at` itself becomes the index.
  auto figures = [&](FIGUREDATA* const* lists, int count, uint8_t kind, int32_t at) {
    for (int i = 0; i < count; ++i) {
      if (FoundInFigureData(lists[i], name)) {
        category = kind;
        index = at < 0 ? i : at;
        return true;
      }
    }
    return false;
  };
  // One-element arrays let these single lists go through the same searches.
  TOPICDATA* const ignore[] = {rules->pIgnoreData};
  FIGUREDATA* const comment[] = {rules->pCommentData};
  // The || chain stops at the first hit, so a name in both a topic and an alert list is a topic;
  // reordering changes categories. Each count must fit its array. The comma expression replaces
  // the ignore list's index 0 with 1.
  return topics(rules->pTopicData, 12, kTopicRule) || figures(rules->pFigureData, 3, kFigureRule, -1) ||
         topics(rules->pCaptionData, 2, kCaptionRule) || topics(rules->pAlertData, 4, kAlertRule) ||
         topics(rules->pReferenceData, 9, kReferenceRule) ||
         figures(comment, 1, kCommentRule, 1) ||
         (topics(ignore, 1, kIgnoreRule) && ((index = 1), true)) ||
         figures(rules->pTermList, 2, kTermListRule, -1) ||
         figures(rules->pCommandStyle, 1, kCommandRule, 0);
}

}  // namespace qvx::bifw
