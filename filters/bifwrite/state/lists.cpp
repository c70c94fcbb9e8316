// Nesting of ordered and unordered lists by indent: a list item at a deeper
// indent opens a nested list, one at a shallower indent closes the lists
// deeper than it. The nesting stops at the stack's size: an item past it
// joins the deepest list instead of overrunning the stack.
#include <climits>

#include "state/output.h"
#include "tags/tags.h"

namespace qvx::bifw {
namespace {

constexpr int32_t kOrdered = 'o';
constexpr int32_t kUnordered = 'u';

// Ordered when the number text, past spaces and tags, begins with a
// letter or digit.
int32_t ListKindOf(const std::string& nomen) {
  size_t at = 0;
  for (;;) {
    while (at < nomen.size() && nomen[at] == ' ') ++at;
    if (at < nomen.size() && nomen[at] == '<') {
      size_t end = nomen.find('>', at);
      at = end == std::string::npos ? nomen.size() : end + 1;
      continue;
    }
    break;
  }
  if (at >= nomen.size()) return kUnordered;
  unsigned char c = static_cast<unsigned char>(nomen[at]);
  bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return alnum ? kOrdered : kUnordered;
}

int ListTag(int32_t kind) { return kind == kOrdered ? TAG_OL : TAG_UL; }
int ListEndTag(int32_t kind) { return kind == kOrdered ? TAG_E_OL : TAG_E_UL; }

void CloseList(WriterState& w, int32_t kind) {
  WriteNL(w, 0);
  CloseInlineTag(w, ListEndTag(kind), 0);
}

void OpenList(WriterState& w, StateType& state, int32_t kind) {
  WriteNL(w, 0);
  BeginTag(w, ListTag(kind), 0);
  int32_t blines =
      state.EmptyParagraphCount * 144 + state.SpaceBefore + state.LastParaSpaceAfter;
  if (blines != 0) WriteAttribute_NUMBER(w, ATTR_BLINES, blines, 0);
  const RulerType& ruler = state.Ruler;
  if (ruler.IndentPending) {
    if (ruler.FirstIndent != 0) WriteAttribute_NUMBER(w, ATTR_FLOFFSET, ruler.FirstIndent, 0);
    if (ruler.RestIndent != 0) WriteAttribute_NUMBER(w, ATTR_OFFSET, ruler.RestIndent, 0);
  }
  EndTag(w, 0);
}

void ResetToBottom(ListObjectType& list) {
  list.StackTop = 0;
  list.Stack[0] = ListStackEntry{};
}

// Brings the open lists to (indent, kind); flushing closes them all.
void NestTo(WriterState& w, StateType& state, int32_t indent, int32_t kind, bool flushing) {
  ListObjectType& list = state.List;
  if (list.StackTop < 0) {
    if (flushing) return;
    ResetToBottom(list);
  }
  while (list.StackTop >= 0) {
    ListStackEntry top = list.Stack[list.StackTop];
    if (top.Indent == indent && top.Kind == kind) break;
    if (indent <= top.Indent && (top.Kind != 0 || flushing)) {
      if (top.Kind != 0) CloseList(w, top.Kind);
      --list.StackTop;
      continue;
    }
    if (top.Indent < indent || (top.Indent == indent && top.Kind != kind)) {
      if (list.StackTop + 1 >= kMaxListNesting) break;  // the deepest list takes the item
      list.Stack[++list.StackTop] = ListStackEntry{indent, kind};
      OpenList(w, state, kind);
      continue;
    }
    break;
  }
  if (list.StackTop < 0) ResetToBottom(list);
}

}  // namespace

void WriteTag_ListType(WriterState& w) {
  CheckForPendingTableCaptions(w);
  StateType* state = CurrentState(w);
  if (!state) return;
  // Indents left of the margin nest as the margin: every item needs a list.
  int32_t indent = state->Ruler.FirstIndent > 0 ? state->Ruler.FirstIndent : 0;
  NestTo(w, *state, indent, ListKindOf(state->List.Nomen), false);
}

void FlushAndWrite_ListStack(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return;
  NestTo(w, *state, INT32_MIN, 0, true);
}

}  // namespace qvx::bifw
