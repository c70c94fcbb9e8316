// The record dispatcher and the highlight switch table.
#include <array>
#include <cstring>
#include <string_view>

#include "state/output.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/services.h"
#include "stream/input/records.h"

namespace qvx::bifw {

using namespace qvx::filt;

const SwitchRow SwitchTable[kSwitchRows] = {
    {kBold, "BBT", "EBT"},      {kItalic, "ITO", "ITF"},    {kUnderline, "BUL", "EUL"},
    {kStrikeout, "BSO", "ESO"}, {kUnderline, "BDU", "EDU"}, {kCapitals, "BCU", "ECU"},
    {kRevision, "BRL", "ERL"},
};

namespace {

struct PackedSwitch {
  int32_t on;
  int32_t off;
};

const std::array<PackedSwitch, kSwitchRows>& PackedSwitches() {
  static const std::array<PackedSwitch, kSwitchRows> packed = [] {
    std::array<PackedSwitch, kSwitchRows> rows{};
    for (int i = 0; i < kSwitchRows; ++i)
      rows[i] = {StrToIcfCode(SwitchTable[i].ICF_On), StrToIcfCode(SwitchTable[i].ICF_Off)};
    return rows;
  }();
  return packed;
}

// An inline exception mark ("<" and the code) is text of the paragraph
// where the record stood, so it goes through the text path, which writes
// its "<" in the BIF's literal form.
// The filter services' output hook takes a byte only: the state is the bound one.
void PutExceptionByte(int c) { PutParsedCharacter(Writer(), c); }

// A record that no table knows: the filter services skip it, list it or
// mark it inline as the options ask.
void HandUnknownRecord(WriterState& w) {
  RedirectOutput(PutExceptionByte, nullptr);
  int result = except(0, 0, w.ICFbuffer);
  RedirectOutputClose();
  if (result != 0) err_exit(result);
}

void Dispatch(WriterState& w, int32_t code) {
  int isOn = 0;
  int row = SwitchedICF(code, isOn);
  if (row >= 0) {
    SwitchIt(w, row, isOn);
  } else if (RecordHandler handler = FindRecordHandler(code)) {
    handler(w);
  } else {
    HandUnknownRecord(w);
  }
}

void SetCode(WriterState& w, int32_t code, const char* text) {
  w.ICFcode = code;
  std::memcpy(w.ICFbuffer, text, 3);
  w.ICFbuffer[3] = '\0';
}

void DispatchAndNote(WriterState& w, int32_t code) {
  Dispatch(w, code);
  if (StateType* state = CurrentState(w)) state->LastICFProcessed = w.ICFcode;
}

// Notes where the first record that met the end of the stream before its
// own end starts: the stream was cut off there.
void NoteCutOff(WriterState& w, int64_t recordAt, int64_t pastEndBefore) {
  if (ReadsPastEnd() > pastEndBefore && w.CutOffRecordAt < 0) w.CutOffRecordAt = recordAt;
}

}  // namespace

void NoteMalformedRecord(WriterState& w) { ++w.MalformedRecords; }

bool TakeForcedCall(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state || !state->ForcedICFCall) return false;
  state->ForcedICFCall = 0;
  return true;
}

int tran907t(WriterState& w, int c) {
  StateType* state = CurrentState(w);
  if (!state) return -1;
  if (c == ICF_US || c == ICF_RS) {
    int32_t waiting = state->WaitingForThisICFToTerminate;
    if (waiting == 0) return -1;
    SetCode(w, waiting, IcfCodeToStr(waiting));
    DispatchAndNote(w, waiting);
    return 0;
  }
  int next = b_getc();
  if (next != ICF_GS) {
    b_unget(next);
    return -1;
  }
  // From here on this is a record: one that meets the end of the stream
  // before its own end (or a record inside it that does) is a cut-off.
  const int64_t recordAt = InputOffset() - 2;
  const int64_t pastEnd = ReadsPastEnd();
  char text[3];
  for (char& part : text) {
    int byte = b_getc();
    if (byte < 32) {  // the input ends or a control byte cuts the code short
      b_unget(byte);
      NoteMalformedRecord(w);
      NoteCutOff(w, recordAt, pastEnd);
      return 0;
    }
    part = static_cast<char>(byte);
  }
  int32_t code = StrToIcfCode(std::string_view(text, 3));
  SetCode(w, code, text);
  if (code == -1) {
    HandUnknownRecord(w);
  } else {
    DispatchAndNote(w, code);
  }
  NoteCutOff(w, recordAt, pastEnd);
  return 0;
}

int SwitchedICF(int32_t code, int& isOn) {
  const auto& packed = PackedSwitches();
  for (int i = 0; i < kSwitchRows; ++i) {
    if (packed[i].on == code || packed[i].off == code) {
      isOn = packed[i].on == code ? 1 : 0;
      return i;
    }
  }
  return -1;
}

void SwitchIt(WriterState& w, int row, int isOn) {
  StateType* state = CurrentState(w);
  if (state && row >= 0 && row < kSwitchRows) {
    int32_t bit = SwitchTable[row].InternalFlag;
    int32_t& mask = state->PendingCharacterAttribute.HighlightFlags;
    if (((mask & bit) != 0) != (isOn != 0)) {
      mask = isOn ? (mask | bit) : (mask ^ bit);
      state->HavePendingCharacterAttribute = 1;
    }
  }
  x_icf();
}

}  // namespace qvx::bifw
