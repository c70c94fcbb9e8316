// Indents, margins and tab stops: where the next character of a paragraph
// stands, so that a tab can become a horizontal position.
#include "qvx/filt/fmtread.h"
#include "qvx/filt/icfread.h"
#include "state/output.h"
#include "stream/input/handlers.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// A ruler whose first field has this bit gives its stops from the page's
// edge: they are made relative to the left margin like tab records' stops.
constexpr int32_t kRulerFromPageEdge = 0x1;
constexpr int32_t kRsmMarginScale = 144;

bool IsCode(int32_t code, const char* text) { return code == StrToIcfCode(text); }

// An indent record in a paragraph that has text: the first indent moves
// the next character as a tab would (a heading takes no position).
void IndentAsTab(WriterState& w, StateType& state) {
  if (state.Navigator.RuleCategory == kTopicRule) {
    NoteParsedCharacter(w, 0);
    return;
  }
  state.Ruler.FirstIndent = 0;
  state.ForcedICFCall = 1;
  tt_TAB(w);
}

// The paragraph's indents, read ahead from the current record on.
void TakeIndents(WriterState& w, StateType& state, int32_t code, bool movesFirstLine) {
  RulerType& ruler = state.Ruler;
  IndentMeasures measures;
  if (!LoadSTMTwipsMode(ruler.LeftMargin, measures, code, StyleMode::kPassOverStyles)) return;
  ruler.FirstIndent = measures.first;
  ruler.RestIndent = measures.rest;
  ruler.RightIndent = measures.extra;
  if (ruler.FirstIndent < 0) {
    ruler.RestIndent -= ruler.FirstIndent;
    ruler.FirstIndent = 0;
  }
  if (ruler.RestIndent < 0) ruler.RestIndent = 0;
  if (ruler.RightIndent < 0) ruler.RightIndent = 0;
  if (movesFirstLine && state.HasContent() && !state.List.Item) {
    IndentAsTab(w, state);
  } else if (movesFirstLine && ruler.FirstIndent > 0) {
    ruler.CharacterPosition = ruler.FirstIndent;
    ruler.CharacterPositionFromIndent = 1;
  }
  ruler.IndentPending = 1;
}

void CopyStops(RulerType& ruler, const TabTable& tabs) {
  ruler.TabCount = std::min<int32_t>(tabs.count, static_cast<int32_t>(ruler.TabStops.size()));
  for (int32_t i = 0; i < ruler.TabCount; ++i) {
    ruler.TabStops[i] = tabs.positions[i];
    ruler.TabTypes[i] = tabs.types[i];
  }
}

}  // namespace

void MakeTabStopsRelative(RulerType& ruler) {
  int32_t kept = 0;
  for (int32_t i = 0; i < ruler.TabCount; ++i) {
    int64_t stop = ruler.TabStops[i];
    if (stop < ruler.LeftMargin) continue;
    ruler.TabStops[kept] = static_cast<uint32_t>(stop - ruler.LeftMargin);
    ruler.TabTypes[kept] = ruler.TabTypes[i];
    ++kept;
  }
  ruler.TabCount = kept;
}

int tt_STM(WriterState& w) {
  StateType* state = CurrentState(w);
  int32_t code = w.ICFcode;
  if (state) {
    RulerType& ruler = state->Ruler;
    bool movesFirstLine = IsCode(code, "STM") || IsCode(code, "LRT");
    if (!ruler.IndentPending && !ruler.NewLineGeneratorSeen)
      TakeIndents(w, *state, code, movesFirstLine);
    else if (ruler.IndentPending && movesFirstLine && state->HasContent() && !state->List.Item)
      IndentAsTab(w, *state);
  }
  x_icf();
  // The margin record that comes with a right indent repeats what the
  // indent said.
  if (IsCode(code, "RMI")) throwawy(StrToIcfCode("RSM"));
  return 0;
}

int tt_ETM(WriterState& w) {
  StateType* state = CurrentState(w);
  x_icf();
  if (!state || state->Ruler.NewLineGeneratorSeen) return 0;
  RulerType& ruler = state->Ruler;
  ruler.IndentPending = 0;
  if (ruler.FirstIndent >= 0) ruler.CharacterPosition -= ruler.FirstIndent;
  ruler.FirstIndent = ruler.RestIndent = ruler.RightIndent = 0;
  return 0;
}

int tt_RSM(WriterState& w) {
  StateType* state = CurrentState(w);
  int32_t margins[4] = {-1, -1, -1, -1};
  get_dec();
  get_dec();
  for (int32_t& margin : margins) margin = get_dec();
  x_icf();
  if (!state) return 0;
  RulerType& ruler = state->Ruler;
  if (margins[2] >= 0) {
    ruler.LeftMargin = margins[2];
    ruler.RightMargin = static_cast<uint32_t>(margins[3] > 0 ? margins[3] : 0);
  } else {
    ruler.LeftMargin = (margins[0] > 0 ? margins[0] : 0) * kRsmMarginScale;
    ruler.RightMargin = static_cast<uint32_t>((margins[1] > 0 ? margins[1] : 0) * kRsmMarginScale);
  }
  return 0;
}

int tt_RUL(WriterState& w) {
  TabTable tabs;
  int32_t value = 0;
  LoadRUL(value, tabs);
  w.RulerSeen = 1;
  if (StateType* state = CurrentState(w)) {
    CopyStops(state->Ruler, tabs);
    if (value & kRulerFromPageEdge) MakeTabStopsRelative(state->Ruler);
  }
  return 0;
}

int tt_NTB(WriterState& w) {
  StateType* state = CurrentState(w);
  if (w.RulerSeen || !state) {
    x_icf();
    return 0;
  }
  TabTable tabs;
  LoadNTB(w.ICFcode, tabs, true);
  CopyStops(state->Ruler, tabs);
  MakeTabStopsRelative(state->Ruler);
  return 0;
}

}  // namespace qvx::bifw
