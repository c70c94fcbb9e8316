// Headers, footers and footnotes: sub-documents collected on a level of
// their own and written where they belong when they end.
#include "state/output.h"
#include "qvx/filt/icfread.h"
#include "stream/input/handlers.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// The one read filter whose footnotes nest special sequences.
constexpr int16_t kSequenceReader = 349;
constexpr int32_t kFirstSequencedFootnote = 9;

const char* Placement(int32_t placement, int32_t firstPage) {
  if (firstPage == 1) return "first";
  if (placement >= 4 && placement <= 7) return "every";
  if (placement >= 16 && placement <= 19) return "even";
  if (placement >= 8 && placement <= 11) return "odd";
  return "every";
}

bool CountsSequences(WriterState& w) {
  StateType* state = CurrentState(w);
  return state && state->sInputFileType == kSequenceReader &&
         w.FootnoteNumber >= kFirstSequencedFootnote;
}

}  // namespace

int tt_HF1(WriterState& w) {
  (void)w;
  PushState(w, kHeaderFooterOdd, kNoBuffer);
  x_icf();
  return 0;
}

int tt_HF2(WriterState& w) {
  (void)w;
  PushState(w, kHeaderFooterEven, kNoBuffer);
  x_icf();
  return 0;
}

int tt_HFX(WriterState& w) {
  StateType* ending = CurrentState(w);
  uint8_t kind = ending ? ending->DocID : static_cast<uint8_t>(kMainDocument);
  // Forced (the stream ended inside the header or footer): no fields, the
  // placement "every".
  bool forced = TakeForcedCall(w);
  int32_t placement = -1;
  int32_t firstPage = -1;
  if (!forced) {
    get_dec();
    placement = get_hex();
    get_dec();
    firstPage = get_dec();
  }
  if (kind != kHeaderFooterOdd && kind != kHeaderFooterEven) {
    if (!forced) x_icf();  // no header or footer is open
    return 0;
  }
  EndDiversionsOfLevel(w);
  int text = PopState(w);
  StateType* state = CurrentState(w);
  if (state && text != kNoBuffer && !InsideTable(w, *state)) {
    bool footer = kind == kHeaderFooterOdd;
    WriteTag_HeaderFooter(w, footer ? TAG_FOOTER : TAG_HEADER, Placement(placement, firstPage));
    MoveBuffer(text, DocumentBuffer(w));
    WriteTag_HeaderFooter_EndInline(w, footer ? TAG_E_FOOTER : TAG_E_HEADER);
  }
  CloseBuffer(text);
  if (!forced) x_icf();
  return 0;
}

int tt_FNT(WriterState& w) {
  StateType* state = CurrentState(w);
  x_icf();
  if (!state) return 0;
  int32_t number = ++w.FootnoteNumber;
  WriteTag_FNREF(w, number);
  state->AnyParagraphText = 1;
  int depth = w.Depth;
  PushState(w, kFootnote, state->FootnoteBuffer);
  StateType* footnote = CurrentState(w);
  if (w.Depth == depth) {
    // No level for the footnote: its text stays in the paragraph.
    WriteTag_FN(w, number);
    return 0;
  }
  footnote->List.Item = 0;
  WriteTag_FN(w, number);
  return 0;
}

int tt_EFN(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!TakeForcedCall(w)) x_icf();
  if (!state) return 0;
  if (state->DocID == kFootnote) {
    EndDiversionsOfLevel(w);
    // Text after the footnote's last paragraph end (after a table, say) is
    // a paragraph too.
    if (state->HasContent()) ParagraphEnd(w, true, false);
  }
  AssertPendingCharacterAttributes(w, 0, state->CharacterAttribute.HighlightFlags);
  state->CharacterAttribute.HighlightFlags = 0;
  state->PendingCharacterAttribute.HighlightFlags = 0;
  WriteTag_FN_EndInline(w);
  if (state->DocID != kFootnote) return 0;  // the footnote had no level of its own
  int buffer = PopState(w);
  if (StateType* enclosing = CurrentState(w)) enclosing->FootnoteBuffer = buffer;
  return 0;
}

int tt_SPS(WriterState& w) {
  if (CountsSequences(w)) ++w.SpecialSequenceDepth;
  x_icf();
  return 0;
}

int tt_EPS(WriterState& w) {
  if (CountsSequences(w) && w.SpecialSequenceDepth > 0) --w.SpecialSequenceDepth;
  x_icf();
  return 0;
}

void EndFootnoteLead(WriterState& w, StateType& footnote) {
  if (footnote.DocID != kFootnote || footnote.FootnoteLeadWritten) return;
  FromBufferToDocument(w, footnote.ParagraphBuffer);
  footnote.FootnoteLeadWritten = 1;
}

int DiscardFootnoteChar(WriterState& w) { return w.SpecialSequenceDepth > 1 ? 1 : 0; }

}  // namespace qvx::bifw
