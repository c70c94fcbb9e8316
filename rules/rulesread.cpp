// Reading rules files of the current level.
#include <cstring>
#include <string_view>

#include "qvx/buildcmn/oswrap.h"
#include "rulesfile.h"
#include "ruleslists.h"
#include "rulesread.h"
#include "rulessections.h"

namespace qvx::rules {

uint16_t readRulesHead(RulesIn& in, Q7FILEHEADER& head) {
  if (uint16_t rc = in.head(head)) return rc;
  if (head.usFileType != kRulesMagic || head.usReserved != 0) return QVX_RULES_NOTRULES;
  return 0;
}

// The caller starts group at -1, so the first number accepted is 0. With 12 topic groups, number
// 12 follows 11 in order but is refused by the count, which keeps readSection from indexing past
// its span.
uint16_t readGroupNumber(RulesIn& in, const RecordHead& rec, long& group, std::size_t count) {
  unsigned char bytes[kGroupBytes];
  if (uint16_t rc = in.data(rec, bytes)) return rc;
  // A signed long holds both the starting -1 and the full range of the stored 16-bit number, so
  // the comparison below needs no special first case.
  const long number = le::getU16(bytes);
  // Groups come once each, in order, and never past the section's array.
  if (number != group + 1 || static_cast<std::size_t>(number) >= count) return QVX_RULES_DAMAGED;
  group = number;
  return 0;
}

// The head in rec has already been consumed. Yield seeks back so that the next section reads it
// again, while a section that accepts the end record leaves the file behind it.
uint16_t endSection(RulesIn& in, const RecordHead& rec, long position, SectionEnd end) {
  switch (end) {
    case SectionEnd::Yield:
      return in.backTo(position);
    case SectionEnd::EndRecord:
      return rec.isEnd() ? 0 : QVX_RULES_DAMAGED;
    case SectionEnd::EndOrYield:
      return rec.isEnd() ? 0 : in.backTo(position);
  }
  return QVX_RULES_DAMAGED;
}

// codePage is assigned only after a match, so a refused value leaves the caller's field unchanged.
uint16_t readCodePage(RulesIn& in, std::span<const uint32_t> accepted, uint32_t& codePage) {
  RecordHead rec;
  if (uint16_t rc = in.next(rec)) return rc;
  if (rec.type != kCodePageRecord) return QVX_RULES_DAMAGED;
  unsigned char bytes[kCodePageBytes];
  if (uint16_t rc = in.data(rec, bytes)) return rc;
  const uint32_t value = le::getU32(bytes);
  for (uint32_t ok : accepted) {
    if (value == ok) {
      codePage = value;
      return 0;
    }
  }
  return QVX_RULES_DAMAGED;
}

uint16_t readStyleRule(RulesIn& in, const RecordHead& rec, TOPICDATA** head) {
  unsigned char bytes[kStyleRuleBytes];
  // The record is read in full before an item is allocated, so a damaged record leaves nothing to
  // free.
  if (uint16_t rc = in.data(rec, bytes)) return rc;
  TOPICDATA* item = AllocateTopicData();
  if (item == nullptr) return QVX_RULES_MEMORY;
  le::ByteReader reader(bytes, sizeof bytes);
  decodeStyleRule(reader, *item->pInspecData);
  return AddTopicLinkedListItem(head, item);
}

uint16_t readStyleName(RulesIn& in, const RecordHead& rec, FIGUREDATA** head) {
  unsigned char bytes[kStyleNameBytes];
  if (uint16_t rc = in.data(rec, bytes)) return rc;
  // The zeroed memory matters: decodeStyleName fills in the name and skips the 8 stored link
  // bytes, so the item's links stay null until it is joined to the list.
  auto* item = static_cast<FIGUREDATA*>(_Q7Calloc(1, sizeof(FIGUREDATA)));
  if (item == nullptr) return QVX_RULES_MEMORY;
  le::ByteReader reader(bytes, sizeof bytes);
  decodeStyleName(reader, *item);
  return AddFigureLinkedListItem(head, item);
}

// Sections are read in one fixed order, and one that is absent simply yields at the first foreign
// record. In a file holding just a code page and the end record, six sections step back over the
// end record and the command style takes it. A section out of order is left over for the last one,
// which refuses it under EndRecord.
uint16_t readCurrentSections(RulesIn& in, RULESDATA& r, SectionEnd commandStyleEnd) {
  static constexpr uint32_t kCodePages[] = {437, 850, 1252, 999};
  auto rules = [](uint16_t type, std::span<TOPICDATA*> groups) {
    return Section<TOPICDATA>{type, kStyleRuleRecord, groups, readStyleRule};
  };
  auto names = [](uint16_t type, std::span<FIGUREDATA*> groups,
                  SectionEnd end = SectionEnd::Yield) {
    return Section<FIGUREDATA>{type, kStyleNameRecord, groups, readStyleName, end};
  };
  uint16_t rc = readCodePage(in, kCodePages, r.ulCodePage);
  if (!rc) rc = readSection(in, rules(kTopicGroup, r.pTopicData));
  if (!rc) rc = readSection(in, names(kFigureGroup, r.pFigureData));
  if (!rc) rc = readSection(in, rules(kCaptionGroup, r.pCaptionData));
  if (!rc) rc = readSection(in, rules(kAlertGroup, r.pAlertData));
  if (!rc) rc = readSection(in, rules(kReferenceGroup, r.pReferenceData));
  if (!rc) rc = readSection(in, names(kTermListGroup, r.pTermList));
  // This is the one section whose ending the caller chooses: the current level insists on the end
  // record, while the 2.0 reader also accepts further records.
  if (!rc) rc = readSection(in, names(kCommandStyleGroup, r.pCommandStyle, commandStyleEnd));
  return rc;
}

// Splits at semicolons and drops empty parts, so "a;;b;" adds a and b. When memory runs out, the
// names added so far stay in the list and are freed with the rules.
uint16_t addExcludedStyles(FIGUREDATA** comments) {
  char value[1024];
  // Not set, empty, or longer than the buffer: nothing is added (a cut
  // value would add a cut name).
  if (QvxGetEnvironmentalVariable("QUARN7EXCLUDE", value, sizeof value) != 0) return 0;
  std::string_view rest(value);
  while (!rest.empty()) {
    const std::size_t cut = rest.find(';');
    const std::string_view name = rest.substr(0, cut);
    // Without a further semicolon cut is npos, and cut + 1 would wrap to 0 and give the same text
    // again without end; the empty view stops the loop.
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    // A name too long for a style name can match no style: skip it.
    if (name.empty() || name.size() >= kStyleNameSize) continue;
    FIGUREDATA* item = newStyleName(name);
    if (item == nullptr) return QVX_RULES_MEMORY;
    AddFigureLinkedListItem(comments, item);
  }
  return 0;
}

}  // namespace qvx::rules

using namespace qvx::rules;

// Looks at the type and kind fields alone, not at the level or the reserved word, so a level 11
// file of kind WP still answers 0 with kind 1. kind may be null and is written only on a match.
QVX_API uint16_t QueryRulesFileType(const char* path, uint16_t* kind, uint16_t) {
  RulesIn in(path);
  if (!in.isOpen()) return QVX_RULES_OPEN;
  Q7FILEHEADER head;
  if (uint16_t rc = in.head(head)) return rc;
  if (head.usFileType != kRulesMagic) return QVX_RULES_NOTRULES;
  for (uint16_t k = 0; k < std::size(kKindNames); ++k) {
    if (head.usFileSubType == kKindNames[k]) {
      if (kind != nullptr) *kind = k;
      return 0;
    }
  }
  return QVX_RULES_NOTRULES;
}

// The reader appends to the lists it is given, so their heads must be valid or null beforehand.
// After a failure the items already read stay in rules, and the caller still frees them.
QVX_API uint16_t GetRulesFileData(const char* path, RULESDATA* rules, uint16_t) {
  RulesIn in(path);
  if (!in.isOpen()) return QVX_RULES_OPEN;
  Q7FILEHEADER head;
  if (uint16_t rc = readRulesHead(in, head)) return rc;
  if (head.usFileLevel != kLevelCurrent) return QVX_RULES_LEVEL;
  if (uint16_t rc = readCurrentSections(in, *rules, SectionEnd::EndRecord)) return rc;
  // Done after the sections, so a damaged file gets no excluded names.
  return addExcludedStyles(&rules->pCommentData);
}
