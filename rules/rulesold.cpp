// Reading rules files of the old levels 1.1 and 2.0 and converting them.
#include <cstring>
#include <memory>

#include "qvx/buildcmn/oswrap.h"
#include "rulesconv.h"
#include "rulesfile.h"
#include "rulesold.h"
#include "rulesread.h"
#include "rulessections.h"

namespace qvx::rules {
namespace {

// A level-1.1 style rule is always followed by the record of its visual data.
uint16_t readStyleRule11(RulesIn& in, const RecordHead& rec, TOPICDATA11** head) {
  unsigned char bytes[kStyleRule11Bytes];
  if (uint16_t rc = in.data(rec, bytes)) return rc;
  RecordHead visualRec;
  if (uint16_t rc = in.next(visualRec)) return rc;
  if (visualRec.type != kVisualRecord) return QVX_RULES_DAMAGED;
  unsigned char visual[kVisualBytes];
  if (uint16_t rc = in.data(visualRec, visual)) return rc;
  TOPICDATA11* item = AllocateTopicData11();
  if (item == nullptr) return QVX_RULES_MEMORY;
  le::ByteReader ruleBytes(bytes, sizeof bytes), visualBytes(visual, sizeof visual);
  decodeStyleRule(ruleBytes, *item->pInspecData11);  // the 4 bytes behind it are not used
  decodeVisual(visualBytes, *item->pInspecData11->pVisualData);
  appendItem(head, item, &TOPICDATA11::pPrevTopicData, &TOPICDATA11::pNextTopicData);
  return 0;
}

uint16_t readSections11(RulesIn& in, RULESDATA11& r) {
  static constexpr uint32_t kCodePages[] = {437, 850, 999};
  auto rules = [](uint16_t type, std::span<TOPICDATA11*> groups,
                  SectionEnd end = SectionEnd::Yield) {
    return Section<TOPICDATA11>{type, kStyleRuleRecord, groups, readStyleRule11, end};
  };
  uint16_t rc = readCodePage(in, kCodePages, r.ulCodePage);
  if (!rc) rc = readSection(in, rules(kTopicGroup, r.pTopicData));
  if (!rc)
    rc = readSection(in, Section<FIGUREDATA>{kFigureGroup, kStyleNameRecord, r.pFigureData,
                                             readStyleName});
  if (!rc) rc = readSection(in, rules(kCaptionGroup, r.pCaptionData));
  if (!rc) rc = readSection(in, rules(kAlertGroup, r.pAlertData));
  // The reference section was the last one at this level.
  if (!rc) rc = readSection(in, rules(kReferenceGroup, r.pReferenceData, SectionEnd::EndRecord));
  return rc;
}

template <typename Rules>
struct RulesBlock {
  void operator()(Rules* rules) const;
};
template <>
void RulesBlock<RULESDATA11>::operator()(RULESDATA11* r) const { FreeRULESDATA11(r); }
template <>
void RulesBlock<RULESDATA20>::operator()(RULESDATA20* r) const { FreeRULESDATA20(r); }

// A zeroed rules block with empty lists, freed with its lists when it goes.
template <typename Rules>
std::unique_ptr<Rules, RulesBlock<Rules>> newRules() {
  return std::unique_ptr<Rules, RulesBlock<Rules>>(
      static_cast<Rules*>(_Q7Calloc(1, sizeof(Rules))));
}

}  // namespace

uint16_t GetRulesFileLevel(const char* path, uint16_t* level) {
  *level = 0;
  RulesIn in(path);
  if (!in.isOpen()) return QVX_RULES_OPEN;
  Q7FILEHEADER head;
  if (uint16_t rc = readRulesHead(in, head)) return rc;
  *level = head.usFileLevel;
  return 0;
}

uint16_t GetRulesFileData11(const char* path, RULESDATA11* rules, uint16_t) {
  RulesIn in(path);
  if (!in.isOpen()) return QVX_RULES_OPEN;
  Q7FILEHEADER head;
  if (uint16_t rc = readRulesHead(in, head)) return rc;
  // As little-endian words, "11" sorts below "02" and every later level above.
  if (head.usFileLevel >= kLevelCurrent) return QVX_RULES_LEVEL;
  return readSections11(in, *rules);
}

uint16_t GetRulesFileData20(const char* path, RULESDATA20* rules, uint16_t) {
  RulesIn in(path);
  if (!in.isOpen()) return QVX_RULES_OPEN;
  Q7FILEHEADER head;
  if (uint16_t rc = readRulesHead(in, head)) return rc;
  if (head.usFileLevel != kLevelCurrent) return QVX_RULES_LEVEL;
  // Level 2.0 files may go on after the command style; the rest is not read.
  return readCurrentSections(in, *rules, SectionEnd::EndOrYield);
}

}  // namespace qvx::rules

using namespace qvx::rules;

QVX_API uint16_t ReadOldRulesData(const char* path, RULESDATA* rules) {
  uint16_t level;
  if (GetRulesFileLevel(path, &level) != 0) return QVX_RULES_NOTRULES;
  const bool is11 = level == kLevel11;
  if (!is11 && level != kLevelCurrent) return QVX_RULES_LEVEL;

  auto rules20 = newRules<RULESDATA20>();
  if (!rules20) return QVX_RULES_MEMORY;
  if (is11) {
    auto rules11 = newRules<RULESDATA11>();
    if (!rules11) return QVX_RULES_MEMORY;
    if (uint16_t rc = GetRulesFileData11(path, rules11.get(), 0)) return rc;
    if (uint16_t rc = Copy11RulesTo20Rules(rules11.get(), rules20.get())) return rc;
  } else {
    if (uint16_t rc = GetRulesFileData20(path, rules20.get(), 0)) return rc;
  }
  return Copy20RulesTo30Rules(rules20.get(), rules);
}
