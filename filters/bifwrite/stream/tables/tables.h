// The table records: the definition (CDS), the table's text (BCM to ECM),
// rows (BRO), cells (BCO) and cell ends (HCB).
#pragma once
#include <string>

#include "state/state.h"
#include "qvx/msgnumbers.h"

namespace qvx::bifw {

// Warnings of tables.
enum TableWarning : int {
  kMsgTermListColumns = msgno::k7010,                             // "Term List must be 2 column table."
  kMsgTooManyColumns = msgno::kTableOfColumnsIsMoreThanTableCan,  // a definition of more columns than a table can hold
};

int tt_CDS(WriterState& w);
int tt_BCM(WriterState& w);
int tt_BRO(WriterState& w);
int tt_BCO(WriterState& w);
int tt_HCB(WriterState& w);
int tt_ECM(WriterState& w);

// A table of a stream that gives each row a definition of its own, from
// its first definition record on (its code read): the rows that follow one
// another are joined into one table, given back to the input as a table of
// the ordinary kind.
int GridTable(WriterState& w, StateType& state);
// The stream type whose tables come row by row.
inline constexpr int16_t kRowByRowTables = 349;

// Frees the per-column arrays of a definition.
void FreeTableData(TableDefinitionType& table);
// Looks ahead through the cell's leading records for its alignment: 0 none,
// 1 left, 2 centre, 3 right; the input stays as it was.
int ScanCellForAlignment();

// The level of the table being read, or null outside tables.
StateType* TableLevel(WriterState& w);

}  // namespace qvx::bifw
