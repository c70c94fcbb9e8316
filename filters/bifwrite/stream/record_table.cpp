// The translation table: the record codes the write filter acts on, with
// their handlers. A group of handlers adds its rows here when its file
// joins the filter; until then its records go to the exception handling.
#include <algorithm>
#include <vector>

#include "stream/handlers.h"
#include "qvx/filt/icfread.h"
#include "stream/records.h"

namespace qvx::bifw {
namespace {

const RecordRow kTranslationTable[] = {
    {"SYT", tt_SYT},
};

// Codes of the records that give characters by number.
constexpr const char* kCharacterRecords[] = {"UCS", "HEX", "XCS"};

struct PackedRow {
  int32_t code;
  RecordHandler handler;
};

const std::vector<PackedRow>& PackedTable() {
  static const std::vector<PackedRow> packed = [] {
    std::vector<PackedRow> rows;
    for (const RecordRow& row : kTranslationTable)
      rows.push_back({qvx::filt::StrToIcfCode(row.code), row.handler});
    return rows;
  }();
  return packed;
}

}  // namespace

std::span<const RecordRow> TranslationTable() { return kTranslationTable; }

RecordHandler FindRecordHandler(int32_t code) {
  if (code == -1) return nullptr;
  for (const PackedRow& row : PackedTable())
    if (row.code == code) return row.handler;
  return nullptr;
}

RecordHandler FindCharacterRecordHandler(int32_t code) {
  bool isCharacterRecord = std::any_of(std::begin(kCharacterRecords), std::end(kCharacterRecords),
                                       [code](const char* text) {
                                         return qvx::filt::StrToIcfCode(text) == code;
                                       });
  return isCharacterRecord ? FindRecordHandler(code) : nullptr;
}

}  // namespace qvx::bifw
