// Layout records of a paragraph: spacing before and after, alignment,
// borders and the language of the text.
#include "state/output.h"
#include "qvx/filt/icfread.h"
#include "stream/input/handlers.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr int32_t kAfrRight = 10;

// Reads the record's first decimal field into `field`; a missing field
// leaves it as it was.
void TakeDecimal(int32_t& field) {
  // A field of 0 is taken as a real value; only a negative result from get_dec, as for a missing
  // field, keeps the old one.
  int32_t value = get_dec();
  if (value >= 0) field = value;
}

// The member pointer picks which one-byte attribute to set, so the alignment handlers share this
// body. With no current state nothing is stored, but x_icf still runs.
int SetPending(WriterState& w, uint8_t ParagraphAttributeType::*field, uint8_t value) {
  if (StateType* state = CurrentState(w)) {
    state->PendingParagraphAttribute.*field = value;
    state->HavePendingParagraphAttribute = 1;
  }
  x_icf();
  return 0;
}

}  // namespace

int tt_SBF(WriterState& w) {
  if (StateType* state = CurrentState(w)) TakeDecimal(state->SpaceBefore);
  x_icf();
  return 0;
}

int tt_SAF(WriterState& w) {
  if (StateType* state = CurrentState(w)) TakeDecimal(state->SpaceAfter);
  x_icf();
  return 0;
}

int tt_BCA(WriterState& w) { return SetPending(w, &ParagraphAttributeType::ParagraphAlignment, 1); }
int tt_BRA(WriterState& w) { return SetPending(w, &ParagraphAttributeType::ParagraphAlignment, 2); }
int tt_ERJ(WriterState& w) { return SetPending(w, &ParagraphAttributeType::ParagraphAlignment, 0); }
// Goes to LocalAlignment, so a ParagraphAlignment set by BCA, BRA or ERJ stays as it was.
int tt_CTX(WriterState& w) { return SetPending(w, &ParagraphAttributeType::LocalAlignment, 1); }

int tt_AFR(WriterState& w) {
  StateType* state = CurrentState(w);
  // Any value but 10 changes nothing, so a LocalAlignment left by CTX survives it; 10 replaces it
  // with 2.
  if (state && get_dec() == kAfrRight) {
    state->PendingParagraphAttribute.LocalAlignment = 2;
    state->HavePendingParagraphAttribute = 1;
  }
  x_icf();
  return 0;
}

int tt_PBC(WriterState& w) {
  if (StateType* state = CurrentState(w)) {
    int32_t code = get_hex();
    // A zero or negative code keeps the earlier BorderCodes and only raises BorderOffBeforeHNL; a
    // later positive code clears that flag again.
    if (code > 0) {
      state->PendingParagraphAttribute.BorderCodes = static_cast<uint16_t>(code);
      state->HavePendingParagraphAttribute = 1;
      state->BorderOffBeforeHNL = 0;
    } else {
      state->BorderOffBeforeHNL = 1;
    }
  }
  x_icf();
  return 0;
}

int tt_SLG(WriterState& w) {
  // Written straight to the state, with no pending flag, unlike the alignment and border records.
  if (StateType* state = CurrentState(w)) TakeDecimal(state->LanguageCode);
  x_icf();
  return 0;
}

}  // namespace qvx::bifw
