// Line breaks and the records that stand for characters or skip text:
// hard and soft line ends, hard hyphen, non-breaking space, generated text
// and special sequences.
#include "state/output.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/spill.h"
#include "stream/input/handlers.h"
#include "stream/input/input.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

int PutForRecord(WriterState& w, int c) {
  x_icf();
  PutParsedCharacter(w, c);
  return 0;
}

constexpr int32_t kLookAheadSize = 256;

// Whether a paragraph end and then a style record come next; the paragraph
// end is taken out of the input when they do, and everything stays when
// they don't.
bool TakeParagraphEndBeforeStyle(WriterState& w) {
  static const int32_t kHNL = StrToIcfCode("HNL");
  static const int32_t kSTY = StrToIcfCode("STY");
  if (tst_icf(kHNL) != 0) return false;
  int copy = OpenBuffer(kLookAheadSize);
  if (copy == kNoBuffer) return false;
  bool copying = PushCopyInput(w, copy);
  bool joined = copying && throwawy(kHNL) == 0 && tst_icf(kSTY) == 0;
  PopCopyInput(w);
  if (copying && !joined)
    for (int c = bufunput(copy); c != -1; c = bufunput(copy)) b_unget(c);
  CloseBuffer(copy);
  return joined;
}

// After a line break, a paragraph end directly followed by a new style is
// the same paragraph going on: the paragraph end, the style record and the
// style's definition part up to its end record are taken out of the input.
void JoinFollowingParagraph(WriterState& w) {
  static const int32_t kSTE = StrToIcfCode("STE");
  if (TakeParagraphEndBeforeStyle(w)) EatUntilAndIncluding(w, kSTE);
}

}  // namespace

int tt_NLN(WriterState& w) {
  StateType* state = CurrentState(w);
  x_icf();
  if (!state || !state->HasContent()) return 0;
  WriteTag_HRT(w);
  state->LastParsedChar = 0;
  RulerType& ruler = state->Ruler;
  ruler.CharacterPosition = ruler.CharacterPositionFromIndent = 0;
  ruler.NewLineGeneratorSeen = 1;
  ruler.TabPosition = ruler.LastOffset;
  JoinFollowingParagraph(w);
  return 0;
}

int tt_SNL(WriterState& w) {
  StateType* state = CurrentState(w);
  int32_t field = get_dec();
  x_icf();
  if (!state || field > 0) return 0;
  if (state->LastParsedChar != ' ' && state->LastParsedChar != 0 &&
      !state->Navigator.AlternateCommandBufferInUse)
    PutParsedCharacter(w, ' ');
  WriteNL(w, 1);
  state->Ruler.CharacterPosition = state->Ruler.CharacterPositionFromIndent = 0;
  return 0;
}

int tt_HHC(WriterState& w) { return PutForRecord(w, '-'); }
int tt_NBR(WriterState& w) { return PutForRecord(w, ' '); }

int tt_BGT(WriterState& w) {
  static const int32_t kEGT = StrToIcfCode("EGT");
  int32_t kind = get_dec();
  x_icf();
  if (kind != 0 && kind != 1) return 0;
  // The paragraph ends the generated text held are dropped with it; the
  // paragraph still ends there, once.
  if (EatUntilAndIncluding(w, kEGT) == 0) return 0;
  if (StateType* state = CurrentState(w)) {
    state->ForcedICFCall = 1;
    tt_HNL(w);
  }
  return 0;
}

int tt_BSI(WriterState& w) {
  static const int32_t kESI = StrToIcfCode("ESI");
  x_icf();
  EatUntilAndIncluding(w, kESI);
  return 0;
}

}  // namespace qvx::bifw
