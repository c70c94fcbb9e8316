// Element writers of the tag writer: paragraphs and list items, the body,
// inline elements of the text, links, footnotes, figures, headers and
// footers, and the parts of definition lists.
#include "qvx/bif/writer.h"
#include "state/output.h"
#include "qvx/filt/spill.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// Every revision mark refers to the one revision the book records.
constexpr const char* kRevisionId = "REV1S10N1";
// A reference to an index spot.
constexpr const char* kSpotReference = "SPT";
constexpr int32_t kDescriptionBufferSize = 1280;

// Category and level have to match within the same pair: a figure rule at level 1 followed by
// another rule at level 2 is no example block. Either pair alone is enough, so the answer stays
// true while only the last rule is such a figure.
bool InExampleBlock(const NavigatorType& nav) {
  return (nav.RuleCategory == kFigureRule && nav.Level == 2) ||
         (nav.LastRuleCategory == kFigureRule && nav.LastLevel == 2);
}

// A block element's start tag between line breaks.
void BlockStartTag(WriterState& w, int tag, int inline_) {
  WriteNL(w, inline_);
  WriteTag(w, tag, inline_);
  WriteNL(w, inline_);
}

void InlineStartTag(WriterState& w, int tag) { WriteTag(w, tag, 1); }

// A paragraph-like element's start tag with its common attributes, on a
// line of its own in the document buffer.
void ParagraphStartTag(WriterState& w, int tag, bool withAlignment) {
  WriteNL(w, 0);
  BeginTag(w, tag, 0);
  // The blines argument keeps its default of true, so list items get that attribute just as
  // paragraphs do; only alignment is the caller's choice.
  WriteTag_ATTRS(w, 0, withAlignment);
  EndTag(w, 0);
}

// The break comes only before the tag, so the text that follows stands on the tag's own line. No
// end tag is written for these parts.
void OnNewLine(WriterState& w, int tag) {
  WriteNL(w, 1);
  InlineStartTag(w, tag);
}

// The number is written without quotes: the symbol tag with 946 comes out as "<sym char=946>".
void StartWithNumber(WriterState& w, int tag, int attr, int64_t n) {
  BeginTag(w, tag, 1);
  WriteAttribute_NUMBER(w, attr, n, 1);
  EndTag(w, 1);
}

// The end of a revision carries the same attribute as its start, which is why it is built here and
// does not go through CloseInlineTag.
void RevisionTag(WriterState& w, int tag) {
  BeginTag(w, tag, 1);
  WriteAttribute_NAME(w, ATTR_REFID, kRevisionId, 1);
  EndTag(w, 1);
}

// Takes the writer state's own field by reference, so the number of a newly opened buffer stays
// there and the next description is appended to the same buffer. Nothing is opened until the first
// description arrives.
int& HeldBuffer(int& buffer) {
  if (buffer == kNoBuffer) buffer = OpenBuffer(kDescriptionBufferSize);
  return buffer;
}

// The heading's anchors go into its index-spot buffer, written after it.
template <typename Write>
void IntoHeadingSpotBuffer(WriterState& w, StateType& state, Write write) {
  if (state.Navigator.RuleCategory != kTopicRule) {
    write();
    return;
  }
  // The state was fetched before the push and is used again after the pop, so it must stay valid
  // across both. The buffer that PopState answers is stored back so that the next anchor of this
  // heading continues in it; kNoBuffer leaves the stored number as it was.
  PushState(w, kLinkText, state.Navigator.ISPOTBuffer);
  write();
  int buffer = PopState(w);
  if (buffer != kNoBuffer) state.Navigator.ISPOTBuffer = buffer;
}

}  // namespace

void WriteTag_P(WriterState& w) {
  CheckForPendingTableCaptions(w);
  StateType* state = CurrentState(w);
  if (!state) return;
  const NavigatorType& nav = state->Navigator;
  // WriteNavigatorTag writes output, so it is called only when a rule applies and STESeen is set.
  // If it answers 0, nothing has replaced the paragraph start and the plain one below is still
  // needed.
  if (nav.RuleCategory != kNoRule && nav.STESeen && WriteNavigatorTag(w)) return;
  ParagraphStartTag(w, TAG_P, true);
  WriteNL(w, 0);
}

// Unlike WriteTag_P, this never asks WriteNavigatorTag: the rule only decides between an example
// element and a plain paragraph.
void WriteTag_P_Simplified(WriterState& w) {
  CheckForPendingTableCaptions(w);
  StateType* state = CurrentState(w);
  if (!state) return;
  // An example block takes no alignment.
  bool example = InExampleBlock(state->Navigator);
  ParagraphStartTag(w, example ? TAG_XMP : TAG_P, !example);
  if (example) CloseInlineTag(w, TAG_E_XMP, 0);
  WriteNL(w, 0);
}

void WriteTag_Li(WriterState& w) {
  ParagraphStartTag(w, TAG_LI, false);
  WriteNL(w, 0);
}

void WriteTag_HRT(WriterState& w) {
  InlineStartTag(w, TAG_HRT);
  StateType* state = CurrentState(w);
  // Only an example block leaves out the break, so that its text goes on directly behind the tag.
  // Without a current state the break is written.
  if (!state || !InExampleBlock(state->Navigator)) WriteNL(w, 1);
}

void WriteTag_BODY(WriterState& w) {
  w.WroteBody = 1;
  CheckForPendingTableCaptions(w);
  StateType* state = CurrentState(w);
  if (!state) return;
  // The flag covers just these three writes, which sends the body start to level zero even from a
  // nested level. The old value is put back, not cleared, because a caller may already have set
  // it.
  int32_t forced = state->ForceOutputToLevelZero;
  state->ForceOutputToLevelZero = 1;
  BlockStartTag(w, TAG_BODY, 0);
  state->ForceOutputToLevelZero = forced;
}

void WriteTag_SkipOff(WriterState& w, int32_t n) {
  StartWithNumber(w, TAG_SKIPOFF, ATTR_POSITION, n);
}
void WriteTag_HPOS(WriterState& w, int32_t n) { StartWithNumber(w, TAG_HPOS, ATTR_POSITION, n); }

void WriteTag_FNREF(WriterState& w, int32_t n) {
  BeginTag(w, TAG_FNREF, 1);
  // The identifier must be built exactly as in WriteTag_FN, or the reference points nowhere: note
  // 3 is "fn3" in both, and its visible mark is "(3)".
  WriteAttribute_CDATA(w, ATTR_REFID, CreateID("fn", n), 1);
  EndTag(w, 1);
  PutString(w, "(" + IntToString(n) + ")", 1);
  CloseInlineTag(w, TAG_E_FNREF, 1);
}

// Leaves the element open for the text of the note; WriteTag_FN_EndInline closes it.
void WriteTag_FN(WriterState& w, int32_t n) {
  WriteNL(w, 1);
  BeginTag(w, TAG_FN, 1);
  WriteAttribute_CDATA(w, ATTR_ID, CreateID("fn", n), 1);
  EndTag(w, 1);
  WriteNL(w, 1);
  PutString(w, "(" + IntToString(n) + ") ", 1);
}

void WriteTag_FN_EndInline(WriterState& w) {
  WriteNL(w, 1);
  CloseInlineTag(w, TAG_E_FN, 1);
  WriteNL(w, 1);
}

// The identifier is read from the input while the tag is written, so the call has to come when
// that field is next in the record. With no current state the field stays unread.
void WriteTag_ISPOT(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return;
  IntoHeadingSpotBuffer(w, *state, [&] {
    BeginTag(w, TAG_ISPOT, 1);
    WriteAttributeFromICFData_CDATA(w, ATTR_ID, 1);
    EndTag(w, 1);
  });
  state->AnyCrossReference = 1;
}

void WriteTag_ISPOTREF(WriterState& w, int withText) {
  StateType* state = CurrentState(w);
  if (!state) return;
  // Writing the tag and its text may mark the paragraph as having text. The old value is restored
  // at the end, so a reference alone does not count; with withText 0, text that arrives after this
  // call is not affected by that.
  int32_t hadText = state->AnyParagraphText;
  bool heading = state->Navigator.RuleCategory == kTopicRule;
  if (heading) {
    PushState(w, kLinkText, state->Navigator.ISPOTBuffer);
    w.PendingCrossReference = 1;  // the end tag ends the redirection
  }
  BeginTag(w, TAG_ISPOTREF, 1);
  WriteAttributeFromICFData_CDATA(w, ATTR_REFID, 1);
  WriteAttribute_NAME(w, ATTR_TYPE, kSpotReference, 1);
  EndTag(w, 1);
  if (withText) {
    // The identifier and the text are taken from the same record one after the other, so this read
    // must follow the REFID attribute.
    ReadAndTranslateJ7JStringForOutput(w, kNoBuffer);
    WriteTag_ISPOTREF_EndInline(w);
  }
  state->AnyParagraphText = hadText;
}

void WriteTag_ISPOTREF_EndInline(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return;
  state->AnyCrossReference = 1;
  CloseInlineTag(w, TAG_E_ISPOTREF, 1);
  // The flag pairs one pop with the one push made in WriteTag_ISPOTREF. It is cleared before the
  // pop, so a further end tag outside a heading does not pop a level that belongs to someone else.
  if (!w.PendingCrossReference) return;
  w.PendingCrossReference = 0;
  int buffer = PopState(w);
  // The state fetched at the top was the redirected one; after the pop the current state is the
  // heading's. It therefore needs its own buffer number and its own cross-reference mark.
  StateType* heading = CurrentState(w);
  if (heading && buffer != kNoBuffer) {
    heading->Navigator.ISPOTBuffer = buffer;
    heading->AnyCrossReference = 1;
  }
}

void WriteTag_MD(WriterState& w) { InlineStartTag(w, TAG_MD); }
void WriteTag_EMD(WriterState& w) { CloseInlineTag(w, TAG_E_MD, 1); }

void WriteTag_Switched(WriterState& w, int tag) { InlineStartTag(w, tag); }

void WriteTag_REV(WriterState& w) { RevisionTag(w, TAG_REV); }
void WriteTag_EREV(WriterState& w) { RevisionTag(w, TAG_EREV); }

void WriteTag_SYM(WriterState& w, int32_t n) { StartWithNumber(w, TAG_SYM, ATTR_CHAR, n); }

// Needs no writer state: the tag goes to the given spill buffer, whatever level or paragraph is
// current.
void WriteTag_SYMToBuffer(int32_t n, int buffer) {
  BeginTagToBuffer(TAG_SYM, buffer);
  WriteAttribute_NUMBERToBuffer(ATTR_CHAR, n, buffer);
  EndTagToBuffer(buffer);
}

void WriteTag_FIG(WriterState& w, int32_t blines) {
  WriteNL(w, 1);
  BeginTag(w, TAG_FIG, 1);
  // Zero means no space above, and the attribute is then left out instead of being written as 0.
  if (blines != 0) WriteAttribute_NUMBER(w, ATTR_BLINES, blines, 1);
  EndTag(w, 1);
}

void WriteTag_FIG_EndInline(WriterState& w) {
  WriteNL(w, 1);
  CloseInlineTag(w, TAG_E_FIG, 1);
  WriteNL(w, 1);
}

void WriteTag_ARTWORK(WriterState& w, int32_t n, std::string_view name, std::string_view type) {
  WriteNL(w, 1);
  BeginTag(w, TAG_ARTWORK, 1);
  WriteAttribute_CDATA(w, ATTR_NAME, name, 1);
  WriteAttribute_CDATA(w, ATTR_TYPE, type, 1);
  EndTag(w, 1);
  // The element's text is the picture word, a space and the number: a PictureID of "Figure" with n
  // 4 gives "Figure 4".
  PutString(w, w.PictureID, 1);
  PutChar(w, ' ', 1);
  PutString(w, IntToString(n), 1);
  CloseInlineTag(w, TAG_E_ARTWORK, 1);
  WriteNL(w, 1);
}

void WriteTag_L(WriterState& w, int32_t n, int buffer) {
  BeginTag(w, TAG_L, 1);
  // Pairs with the ID that WriteTag_LDESC writes for the same n; link 7 is "L7" in both. The
  // link's text was collected in the buffer beforehand and is copied in between the tags.
  WriteAttribute_CDATA(w, ATTR_LID, CreateID("L", n), 1);
  EndTag(w, 1);
  FromBufferToParagraph(w, buffer);
  CloseInlineTag(w, TAG_E_L, 1);
}

void WriteTag_LDESC(WriterState& w, std::string_view objtype, std::string_view object,
                    std::string_view data, int32_t n, int32_t docid) {
  int buffer = HeldBuffer(w.LDESCBuffer);
  BeginTagToBuffer(TAG_LDESC, buffer);
  WriteAttribute_CDATAToBuffer(ATTR_ID, CreateID("L", n), buffer);
  WriteAttribute_CDATAToBuffer(ATTR_OBJTYPE, objtype, buffer);
  // Only -1 means no document. Document 0 is a real one and gives "D0", the ID that
  // WriteTag_DOCDESC writes for n 0.
  if (docid != -1) WriteAttribute_CDATAToBuffer(ATTR_DOCID, CreateID("D", docid), buffer);
  // An empty object or data drops its attribute, while objtype is written even when empty.
  if (!object.empty()) WriteAttribute_CDATAToBuffer(ATTR_OBJECT, object, buffer);
  if (!data.empty()) WriteAttribute_CDATAToBuffer(ATTR_DATA, data, buffer);
  EndTagToBuffer(buffer);
  PutStringToBuffer(kLineEnd, buffer);
}

void WriteTag_DOCDESC(WriterState& w, int32_t n, std::string_view num) {
  int buffer = HeldBuffer(w.DOCDESCBuffer);
  BeginTagToBuffer(TAG_DOCDESC, buffer);
  WriteAttribute_CDATAToBuffer(ATTR_ID, CreateID("D", n), buffer);
  WriteAttribute_CDATAToBuffer(ATTR_NUM, num, buffer);
  EndTagToBuffer(buffer);
  PutStringToBuffer(kLineEnd, buffer);
}

// Writes to the document buffer, not into the paragraph as the footnote and figure elements do;
// the matching end function must stay on the same side.
void WriteTag_HeaderFooter(WriterState& w, int tag, std::string_view page) {
  WriteNL(w, 0);
  BeginTag(w, tag, 0);
  WriteAttribute_CDATA(w, ATTR_PAGE, page, 0);
  EndTag(w, 0);
  WriteNL(w, 0);
}

void WriteTag_HeaderFooter_EndInline(WriterState& w, int endTag) {
  WriteNL(w, 0);
  CloseInlineTag(w, endTag, 0);
  WriteNL(w, 0);
}

void WriteTag_DTHD(WriterState& w) { OnNewLine(w, TAG_DTHD); }
void WriteTag_DDHD(WriterState& w) { OnNewLine(w, TAG_DDHD); }
void WriteTag_DT(WriterState& w) { OnNewLine(w, TAG_DT); }
void WriteTag_DD(WriterState& w) { OnNewLine(w, TAG_DD); }
void WriteTag_GT(WriterState& w) { OnNewLine(w, TAG_GT); }
void WriteTag_GD(WriterState& w) { OnNewLine(w, TAG_GD); }

void WriteTag_DL(WriterState& w, const StateType& state) {
  const TableDefinitionType& table = state.TableDefinition;
  // The list takes its term width from the first column: widths of 1440 and 4320 give 1440. A
  // table that lists no widths falls back to the fixed column width, which also keeps index 0 from
  // being read in an empty list.
  int32_t width = table.ColumnWidths.empty() ? table.Fixed.ColumnWidth : table.ColumnWidths[0];
  WriteNL(w, 0);
  BeginTag(w, TAG_DL, 0);
  WriteAttribute_NUMBER(w, ATTR_TSIZE, width, 0);
  WriteAttribute_CDATA(w, ATTR_BREAK, "fit", 0);
  EndTag(w, 0);
}

void WriteTag_DL_EndInline(WriterState& w) {
  WriteNL(w, 0);
  CloseInlineTag(w, TAG_E_DL, 0);
  WriteNL(w, 0);
}

}  // namespace qvx::bifw
