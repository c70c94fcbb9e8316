// The translation table: the record codes the write filter acts on, with
// their handlers. A group of handlers adds its rows here when its file
// joins the filter; until then its records go to the exception handling.
#include <algorithm>
#include <vector>

#include "stream/input/handlers.h"
#include "qvx/filt/icfread.h"
#include "stream/input/records.h"
#include "stream/tables/tables.h"

namespace qvx::bifw {
namespace {

// Turns a record's packed code into the handler that acts on it. Rows are written as
// three-character text and packed into integers once, at the first lookup; both lookups then
// search that packed copy in row order. The narrower lookup first tests the code against a short
// list and only then asks the general one, so null means either no row or a record of the wrong
// kind.
const RecordRow kTranslationTable[] = {
    {"HNL", tt_HNL}, {"PGN", tt_PGN}, {"EPN", tt_EPN}, {"SYT", tt_SYT}, {"STY", tt_STY},
    {"STE", tt_STE}, {"STF", tt_STF}, {"BGT", tt_BGT}, {"NBR", tt_NBR}, {"TAB", tt_TAB},
    {"PBC", tt_PBC}, {"BCA", tt_BCA}, {"CTX", tt_CTX}, {"BRA", tt_BRA}, {"AFR", tt_AFR},
    {"BRJ", tt_ERJ}, {"ERJ", tt_ERJ}, {"SBF", tt_SBF}, {"SAF", tt_SAF}, {"NLN", tt_NLN},
    {"SNL", tt_SNL}, {"BSI", tt_BSI}, {"HHC", tt_HHC}, {"SLG", tt_SLG}, {"STM", tt_STM},
    {"LMR", tt_STM}, {"LRT", tt_STM}, {"RMI", tt_STM}, {"IPS", tt_STM}, {"ETM", tt_ETM},
    {"RSM", tt_RSM}, {"RUL", tt_RUL}, {"NTB", tt_NTB},
    {"APO", tt_APO}, {"APF", tt_APF},
    {"CDS", tt_CDS}, {"BCM", tt_BCM}, {"BRO", tt_BRO}, {"BCO", tt_BCO}, {"HCB", tt_HCB},
    {"ECM", tt_ECM},
    {"XCS", tt_XCS}, {"UCS", tt_UCS}, {"HEX", tt_HEX}, {"FDT", tt_FDT}, {"SPF", tt_SPF},
    {"DTX", tt_DTX}, {"DTF", tt_DTF},
    {"XRF", tt_XRF}, {"BMT", tt_BMT}, {"EMT", tt_EMT}, {"CMT", tt_CMT}, {"BHT", tt_BHT},
    {"EHT", tt_EHT}, {"FIC", tt_FIC}, {"PDS", tt_PDS}, {"IGR", tt_IGR}, {"HF1", tt_HF1},
    {"HF2", tt_HF2}, {"HFX", tt_HFX}, {"FNT", tt_FNT}, {"EFN", tt_EFN}, {"SPS", tt_SPS},
    {"EPS", tt_EPS},
};

// Codes of the records that give characters by number.
constexpr const char* kCharacterRecords[] = {"UCS", "HEX", "XCS"};

struct PackedRow {
  int32_t code;
  RecordHandler handler;
};

// Built on the first call and kept for the rest of the run. Row order is preserved, which keeps
// the rule that the first row of a code wins.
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
  // -1 is the code for "no known record", so it must never match a row.
  if (code == -1) return nullptr;
  for (const PackedRow& row : PackedTable())
    if (row.code == code) return row.handler;
  return nullptr;
}

// "HEX" yields tt_HEX, while "TAB" yields null although the table has a row for it. A code listed
// here still needs its own row above.
RecordHandler FindCharacterRecordHandler(int32_t code) {
  bool isCharacterRecord = std::any_of(std::begin(kCharacterRecords), std::end(kCharacterRecords),
                                       [code](const char* text) {
                                         return qvx::filt::StrToIcfCode(text) == code;
                                       });
  return isCharacterRecord ? FindRecordHandler(code) : nullptr;
}

}  // namespace qvx::bifw
