// The TABLE handler of pass 0: reads the table, lays it out and writes its block.
#include "pass0/pass0_handlers.h"
#include "table.h"

namespace qvx::conv {

int16_t CreateTable(const BlockCall& call) {
  Q7TABLE t;
  FillHeader(call, t);
  FillCols(call, t);
  FillRows(call, t, RowPass::Measure);
  FillRows(call, t, RowPass::Format);
  MaxAutoRows(t);
  FillTableEnd(call, t);
  if (!t.pTblCaption.puzUnText.empty()) FormatTCap(call, t);
  WriteStruct(call, t);
  return HANDLER_OK;
}

}  // namespace qvx::conv
