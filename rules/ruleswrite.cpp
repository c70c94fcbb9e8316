// Writing rules files of the current level.
#include <span>

#include "qvx/buildcmn/framing.h"
#include "qvx/os.h"
#include "qvx/rulesio.h"
#include "ruleslists.h"
#include "rulesrecords.h"

namespace qvx::rules {
namespace {

// 0, or 112 when the record was written short.
uint16_t putRecord(FILE* file, uint16_t type, std::span<const unsigned char> data) {
  // The cast loses nothing: the longest record written here is a style rule of 277 bytes.
  return Q7WriteRecord(file, type, data.data(), static_cast<uint16_t>(data.size())) == 0
             ? 0
             : QVX_RULES_WRITE;
}

uint16_t putGroup(FILE* file, uint16_t type, std::size_t number) {
  unsigned char bytes[kGroupBytes];
  le::putU16(bytes, static_cast<uint16_t>(number));
  return putRecord(file, type, bytes);
}

uint16_t putItems(FILE* file, const TOPICDATA* item) {
  for (; item != nullptr; item = item->pNextTopicData) {
    unsigned char bytes[kStyleRuleBytes];
    // Each item must have its pInspecData, which is read here without a check.
    encodeStyleRule(*item->pInspecData, bytes);
    if (uint16_t rc = putRecord(file, kStyleRuleRecord, bytes)) return rc;
  }
  return 0;
}

uint16_t putItems(FILE* file, const FIGUREDATA* item) {
  for (; item != nullptr; item = item->pNextFigureData) {
    unsigned char bytes[kStyleNameBytes];
    encodeStyleName(*item, bytes);
    if (uint16_t rc = putRecord(file, kStyleNameRecord, bytes)) return rc;
  }
  return 0;
}

// Every group record of the section, also for an empty list, each followed
// by its items in list order.
template <typename Item, std::size_t N>
uint16_t putSection(FILE* file, uint16_t groupType, Item* const (&groups)[N]) {
  // The index doubles as the stored group number, which gives the unbroken run from 0 that
  // readGroupNumber demands. N comes from the array type, so the record count follows the
  // declaration in RULESDATA.
  for (std::size_t i = 0; i < N; ++i) {
    if (uint16_t rc = putGroup(file, groupType, i)) return rc;
    if (uint16_t rc = putItems(file, groups[i])) return rc;
  }
  return 0;
}

// The order must be that of readCurrentSections, which does not look back for a section it has
// passed. The comment and ignore lists are not written.
uint16_t putSections(FILE* file, const RULESDATA& r) {
  uint16_t rc = putSection(file, kTopicGroup, r.pTopicData);
  if (!rc) rc = putSection(file, kFigureGroup, r.pFigureData);
  if (!rc) rc = putSection(file, kCaptionGroup, r.pCaptionData);
  if (!rc) rc = putSection(file, kAlertGroup, r.pAlertData);
  if (!rc) rc = putSection(file, kReferenceGroup, r.pReferenceData);
  if (!rc) rc = putSection(file, kTermListGroup, r.pTermList);
  if (!rc) rc = putSection(file, kCommandStyleGroup, r.pCommandStyle);
  return rc;
}

}  // namespace
}  // namespace qvx::rules

using namespace qvx::rules;

QVX_API uint16_t SaveRULESINFOData(FILE* file, RULESDATA* rules, uint16_t) {
  // The kind is fixed to the first name, "20", whatever kind a file had when it was read. The last
  // field is the reserved word, which readRulesHead requires to be 0.
  const Q7FILEHEADER head = {kRulesMagic, kKindNames[0], kLevelCurrent, 0};
  // A failed header counts as a failure to open, unlike a failed record, which gives
  // QVX_RULES_WRITE.
  if (Q7WriteFileHeader(file, &head) != 0) return QVX_RULES_OPEN;
  unsigned char codePage[kCodePageBytes];
  qvx::le::putU32(codePage, rules->ulCodePage);
  if (uint16_t rc = putRecord(file, kCodePageRecord, codePage)) return rc;
  if (uint16_t rc = putSections(file, *rules)) return rc;
  return WriteEOFData(file) == 0 ? 0 : QVX_RULES_ENDWRITE;
}

QVX_API uint16_t WriteRulesFileData(const char* path, RULESDATA* rules, uint16_t ignored) {
  if (path == nullptr || rules == nullptr) return QVX_RULES_OPEN;
  // The callback can only tell replaceFile yes or no, so the exact code of a failed save is kept
  // here for the switch below.
  uint16_t rc = 0;
  const qvx::os::Replaced done = qvx::os::replaceFile(path, 0666, [&](FILE* file) {
    rc = SaveRULESINFOData(file, rules, ignored);
    return rc == 0;
  });
  // The earlier file stays as it was.
  switch (done.failed) {
    case qvx::os::ReplaceStep::None: return 0;
    // rc is still 0 when the callback succeeded but the write step failed all the same, as when
    // the last buffered bytes cannot be flushed; that case gets the general write code.
    case qvx::os::ReplaceStep::Write: return rc != 0 ? rc : QVX_RULES_WRITE;
    case qvx::os::ReplaceStep::Close: return QVX_RULES_WRITE;
    case qvx::os::ReplaceStep::Create:
    case qvx::os::ReplaceStep::Rename: return QVX_RULES_OPEN;
  }
  // Reached only if failed holds a value that the switch does not name.
  return QVX_RULES_OPEN;
}
