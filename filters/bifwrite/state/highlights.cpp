// Highlight changes become elements before the next character: "hp" and a
// number for bold, italic and underline, "md" for deleted and struck-out
// text, and revision marks.
#include "state/output.h"
#include "tags/tags.h"

namespace qvx::bifw {
namespace {

constexpr int32_t kHpBits = kBold | kItalic | kUnderline;

// Headings and figures carry no highlights; the example block does.
bool HighlightsAllowed(const StateType& state) {
  const NavigatorType& nav = state.Navigator;
  if (nav.RuleCategory == kTopicRule) return false;
  if (nav.RuleCategory == kFigureRule && nav.Level != 2) return false;
  return true;
}

void WriteHpChange(WriterState& w, int32_t newMask, int32_t oldMask) {
  if (((newMask ^ oldMask) & kHpBits) == 0) return;
  int ending = MakeBIF_HPHighlightTag(oldMask, false);
  if (ending >= 0) WriteTag_Switched(w, ending);
  int beginning = MakeBIF_HPHighlightTag(newMask, true);
  if (beginning >= 0) WriteTag_Switched(w, beginning);
}

// One "md" element stands for both bits: it changes when one bit changes
// while the other is off. Answers whether a revision was ended first.
bool WriteMdChange(WriterState& w, int32_t newMask, int32_t oldMask) {
  int32_t changed = newMask ^ oldMask;
  int32_t bit = 0;
  if ((changed & kStrikeout) && !(oldMask & kDeletedText))
    bit = kStrikeout;
  else if ((changed & kDeletedText) && !(oldMask & kStrikeout))
    bit = kDeletedText;
  if (bit == 0) return false;
  bool revisionEnded = (oldMask & kRevision) && !(newMask & kRevision);
  if (revisionEnded) WriteTag_EREV(w);
  if (newMask & bit)
    WriteTag_MD(w);
  else
    WriteTag_EMD(w);
  return revisionEnded;
}

}  // namespace

int MakeBIF_HPHighlightTag(int32_t mask, bool start) {
  int number = ((mask & kBold) ? 2 : 0) + ((mask & kItalic) ? 1 : 0) + ((mask & kUnderline) ? 5 : 0);
  if (number == 0) return -1;
  return (start ? TAG_HP0 : TAG_E_HP0) + number;
}

void AssertPendingCharacterAttributes(WriterState& w, int32_t newMask, int32_t oldMask) {
  StateType* state = CurrentState(w);
  if (!state || !HighlightsAllowed(*state)) return;
  int32_t writing = state->WritingParsedCharacter;
  state->WritingParsedCharacter = 0;
  WriteHpChange(w, newMask, oldMask);
  bool revisionEnded = WriteMdChange(w, newMask, oldMask);
  if (!revisionEnded && ((newMask ^ oldMask) & kRevision)) {
    if (newMask & kRevision)
      WriteTag_REV(w);
    else
      WriteTag_EREV(w);
  }
  state->WritingParsedCharacter = writing;
}

}  // namespace qvx::bifw
