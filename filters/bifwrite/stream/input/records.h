// Record dispatch: every control record of the stream goes either to the
// highlight switch table or to its handler in the translation table; codes
// that neither knows go to the exception handling of the filter services.
#pragma once
#include <cstdint>
#include <span>

#include "state/state.h"

namespace qvx::bifw {

// A record handler: a function of one record over the conversion's state,
// which the main pass hands down. Entered after the dispatcher consumed
// ESC, GS and the code; reads its fields and skips the rest of its record.
// Called directly by another handler with ForcedICFCall set, it reads
// nothing.
using RecordHandler = int (*)(WriterState& w);

struct RecordRow {
  const char* code;  // three code characters
  RecordHandler handler;
};

// The rows of the translation table (record_table.cpp), searched from the
// first; the first row of a code wins.
std::span<const RecordRow> TranslationTable();
// The handler of `code`, or null when the table has none.
RecordHandler FindRecordHandler(int32_t code);
// The same, for the records that give characters by number (UCS, HEX, XCS)
// only: string fields read as text take these and skip every other record.
RecordHandler FindCharacterRecordHandler(int32_t code);

// Handles the control byte `c` read by the main pass: 0 when it was handled
// (a record, also one no table knows, or the terminator a record waits for);
// -1 when it starts no record (the byte after it stays in the input) or is a
// terminator that nothing waits for.
int tran907t(WriterState& w, int c);

struct SwitchRow {
  int32_t InternalFlag;  // highlight mask bit
  const char* ICF_On;
  const char* ICF_Off;
};
inline constexpr int kSwitchRows = 7;
extern const SwitchRow SwitchTable[kSwitchRows];
// The row (0 to 6) whose on or off code is `code`, or -1; isOn is 1 for the
// on code.
int SwitchedICF(int32_t code, int& isOn);
// Switches the row's bit in the pending highlights, then skips the record.
void SwitchIt(WriterState& w, int row, int isOn);

// A damaged record (a terminator nothing waits for, a record cut short):
// counted, reported once at the end; the conversion goes on and succeeds.
void NoteMalformedRecord(WriterState& w);

}  // namespace qvx::bifw
