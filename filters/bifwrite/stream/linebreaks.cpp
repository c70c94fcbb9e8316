// Line breaks and the records that stand for characters or skip text:
// hard and soft line ends, hard hyphen, non-breaking space, generated text
// and special sequences.
#include "state/output.h"
#include "qvx/filt/icfread.h"
#include "stream/handlers.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

int PutForRecord(int c) {
  x_icf();
  PutParsedCharacter(c);
  return 0;
}

// After a line break, a paragraph end directly followed by a new style is
// the same paragraph going on: both records and the style's definition part
// are taken out of the input.
void JoinFollowingParagraph() {
  static const int32_t kHNL = StrToIcfCode("HNL");
  static const int32_t kSTY = StrToIcfCode("STY");
  static const int32_t kSTE = StrToIcfCode("STE");
  if (tst_icf(kHNL) != 0) return;
  throwawy(kHNL);
  if (tst_icf(kSTY) != 0) return;
  ThrowAwayIcf(kSTE);
}

}  // namespace

int tt_NLN(WriterState& w) {
  StateType* state = CurrentState(w);
  x_icf();
  if (!state || !state->HasContent()) return 0;
  WriteTag_HRT();
  state->LastParsedChar = 0;
  RulerType& ruler = state->Ruler;
  ruler.CharacterPosition = ruler.CharacterPositionFromIndent = 0;
  ruler.NewLineGeneratorSeen = 1;
  ruler.TabPosition = ruler.LastOffset;
  JoinFollowingParagraph();
  return 0;
}

int tt_SNL(WriterState& w) {
  StateType* state = CurrentState(w);
  int32_t field = get_dec();
  x_icf();
  if (!state || field > 0) return 0;
  if (state->LastParsedChar != ' ' && state->LastParsedChar != 0 &&
      !state->Navigator.AlternateCommandBufferInUse)
    PutParsedCharacter(' ');
  WriteNL(1);
  state->Ruler.CharacterPosition = state->Ruler.CharacterPositionFromIndent = 0;
  return 0;
}

int tt_HHC(WriterState& w) { return PutForRecord('-'); }
int tt_NBR(WriterState& w) { return PutForRecord(' '); }

int tt_BGT(WriterState& w) {
  static const int32_t kEGT = StrToIcfCode("EGT");
  int32_t kind = get_dec();
  x_icf();
  if (kind != 0 && kind != 1) return 0;
  ThrowAwayIcf(kEGT);
  if (StateType* state = CurrentState(w)) {
    state->ForcedICFCall = 1;
    tt_HNL(w);
  }
  return 0;
}

int tt_BSI(WriterState& w) {
  static const int32_t kESI = StrToIcfCode("ESI");
  x_icf();
  ThrowAwayIcf(kESI);
  return 0;
}

}  // namespace qvx::bifw
