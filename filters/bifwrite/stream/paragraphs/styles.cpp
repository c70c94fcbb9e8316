// The paragraph style records: the style of the next paragraph matched
// against the rules, the end of its definition part and of its text.
#include "state/output.h"
#include "state/warnings.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "stream/input/handlers.h"
#include "stream/input/records.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// A style name field holds at most 99 characters; a longer name is cut.
constexpr size_t kMaxStyleName = 99;

void FreeCaptures(NavigatorType& nav) {
  nav.CaptureBlocks = false;
  nav.FirstWord.clear();
  nav.SecondWord.clear();
  nav.AutoNumber.clear();
  nav.WordCount = 0;
}

void OpenCaptures(NavigatorType& nav) {
  FreeCaptures(nav);
  nav.CaptureBlocks = true;
  nav.WaitingForAWord = true;
  nav.ISPOTBuffer = kNoBuffer;
}

// Glossary and appendix headings are collected apart and written with the
// back matter; a new heading rule ends the diversion that is open.
void CloseHeadingDiversion(WriterState& w) {
  uint8_t kind = GetAlternateOutputType(w);
  if (kind != kAppendixHeading && kind != kGlossaryHeading) return;
  KeepHeadingText(w, kind, PopAlternateOutput(w));
}

void OpenHeadingDiversionOfLevel(WriterState& w, int32_t level) {
  if (level == 9) {
    OpenHeadingDiversion(w, kAppendixHeading);
  } else if (level == 10) {
    OpenHeadingDiversion(w, kGlossaryHeading);
    // A heading of dropped text is no heading of the book.
    if (!InsideDroppedText(w) && ++w.GlossaryHeadingCount > 1)
      ReportWarning(w, kMsgGlossaryHeadings, "%s", "More than one glossary heading.");
  }
}

bool EndedByLineRecord(const StateType& state) {
  static const int32_t kNLN = StrToIcfCode("NLN");
  static const int32_t kHNL = StrToIcfCode("HNL");
  return state.LastICFProcessed == kNLN || state.LastICFProcessed == kHNL;
}

void TakeMatchedStyle(WriterState& w, StateType& state, const std::string& name, uint8_t category, int32_t index,
                      std::string keyword, std::string number) {
  NavigatorType& nav = state.Navigator;
  // A command paragraph still open when another style begins ends here,
  // before its buffer could take the new paragraph's text.
  if (category != kCommandRule) HandleAlternativeBuffer(w, state, true);
  if (state.HasContent() && category != kCommandRule && !nav.AlternateCommandBufferInUse &&
      !EndedByLineRecord(state)) {
    state.ForcedICFCall = 1;
    tt_HNL(w);
  }
  if (nav.RuleCategory == kTopicRule) FreeCaptures(nav);
  if (category == kTopicRule) {
    CloseHeadingDiversion(w);
    OpenHeadingDiversionOfLevel(w, index);
  }
  if (category == kTermListRule) nav.TermListUsed = false;
  nav.RuleCategory = category;
  nav.Level = index;
  nav.RuleStyleName = name;
  nav.KeywordTemplate = std::move(keyword);
  nav.NumberTemplate = std::move(number);
  nav.STFSeen = false;
  if (category == kTopicRule) OpenCaptures(nav);
  if (category == kCommandRule) SetupAlternativeBuffer(state);
}

void ForgetFinishedStyle(NavigatorType& nav) {
  if (nav.RuleCategory == kNoRule || !nav.STFSeen) return;
  if (nav.RuleCategory == kTopicRule) FreeCaptures(nav);
  if (!(nav.RuleCategory == kTermListRule && !nav.TermListUsed)) nav.RuleCategory = kNoRule;
}

}  // namespace

std::string ReadStyleName(WriterState& w) {
  return ReadJ7JString(w, kMaxStyleName, static_cast<int32_t>(w.RulesCodePage));
}

int tt_STY(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return 0;
  std::string name = ReadStyleName(w);
  uint8_t category = kNoRule;
  int32_t index = 0;
  std::string keyword, number;
  if (MatchedStyleWithRule(w, name, category, index, keyword, number)) {
    if (category == kCommentRule) {
      x_icf();
      StripTextFromInput(w, name);
      return 0;
    }
    TakeMatchedStyle(w, *state, name, category, index, std::move(keyword), std::move(number));
  } else {
    ForgetFinishedStyle(state->Navigator);
  }
  state->Navigator.STESeen = false;
  x_icf();
  return 0;
}

int tt_STE(WriterState& w) {
  if (StateType* state = CurrentState(w)) state->Navigator.STESeen = true;
  x_icf();
  return 0;
}

int tt_STF(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return 0;
  NavigatorType& nav = state->Navigator;
  nav.LastRuleCategory = nav.RuleCategory;
  nav.LastLevel = nav.Level;
  bool finished = false;
  if (!nav.RuleStyleName.empty() && ReadStyleName(w) == nav.RuleStyleName) {
    nav.STFSeen = true;
    nav.RuleStyleName.clear();
    finished = true;
  }
  x_icf();
  if (!finished) return 0;
  if (nav.AlternateCommandBufferInUse) {
    HandleAlternativeBuffer(w, *state, true);
    nav.RuleCategory = kNoRule;
    return 0;
  }
  if (nav.RuleCategory == kFigureRule && nav.Level == 2) return 0;  // the example goes on
  state->ForcedICFCall = 1;
  tt_HNL(w);
  return 0;
}

}  // namespace qvx::bifw
