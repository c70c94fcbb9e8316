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

bool InExampleBlock(const NavigatorType& nav) {
  return (nav.RuleCategory == kFigureRule && nav.Level == 2) ||
         (nav.LastRuleCategory == kFigureRule && nav.LastLevel == 2);
}

// A block element's start tag between line breaks.
void BlockStartTag(int tag, int inline_) {
  WriteNL(inline_);
  WriteTag(tag, inline_);
  WriteNL(inline_);
}

void InlineStartTag(int tag) { WriteTag(tag, 1); }

void OnNewLine(int tag) {
  WriteNL(1);
  InlineStartTag(tag);
}

void StartWithNumber(int tag, int attr, int64_t n) {
  BeginTag(tag, 1);
  WriteAttribute_NUMBER(attr, n, 1);
  EndTag(1);
}

void RevisionTag(int tag) {
  BeginTag(tag, 1);
  WriteAttribute_NAME(ATTR_REFID, kRevisionId, 1);
  EndTag(1);
}

int& HeldBuffer(int& buffer) {
  if (buffer == kNoBuffer) buffer = OpenBuffer(kDescriptionBufferSize);
  return buffer;
}

// The heading's anchors go into its index-spot buffer, written after it.
template <typename Write>
void IntoHeadingSpotBuffer(StateType& state, Write write) {
  if (state.Navigator.RuleCategory != kTopicRule) {
    write();
    return;
  }
  PushState(kLinkText, state.Navigator.ISPOTBuffer);
  write();
  int buffer = PopState();
  if (buffer != kNoBuffer) state.Navigator.ISPOTBuffer = buffer;
}

}  // namespace

void WriteTag_P() {
  CheckForPendingTableCaptions();
  StateType* state = CurrentState();
  if (!state) return;
  const NavigatorType& nav = state->Navigator;
  if (nav.RuleCategory != kNoRule && nav.STESeen && WriteNavigatorTag()) return;
  WriteNL(0);
  BeginTag(TAG_P, 0);
  WriteTag_ATTRS(0, true);
  EndTag(0);
  WriteNL(0);
}

void WriteTag_P_Simplified() {
  CheckForPendingTableCaptions();
  StateType* state = CurrentState();
  if (!state) return;
  // An example block takes no alignment.
  bool example = InExampleBlock(state->Navigator);
  WriteNL(0);
  BeginTag(example ? TAG_XMP : TAG_P, 0);
  WriteTag_ATTRS(0, !example);
  EndTag(0);
  if (example) CloseInlineTag(TAG_E_XMP, 0);
  WriteNL(0);
}

void WriteTag_Li() {
  WriteNL(0);
  BeginTag(TAG_LI, 0);
  WriteTag_ATTRS(0, false);
  EndTag(0);
  WriteNL(0);
}

void WriteTag_HRT() {
  InlineStartTag(TAG_HRT);
  StateType* state = CurrentState();
  if (!state || !InExampleBlock(state->Navigator)) WriteNL(1);
}

void WriteTag_BODY() {
  WriterState& w = Writer();
  w.WroteBody = 1;
  CheckForPendingTableCaptions();
  StateType* state = CurrentState();
  if (!state) return;
  int32_t forced = state->ForceOutputToLevelZero;
  state->ForceOutputToLevelZero = 1;
  BlockStartTag(TAG_BODY, 0);
  state->ForceOutputToLevelZero = forced;
}

void WriteTag_SkipOff(int32_t n) { StartWithNumber(TAG_SKIPOFF, ATTR_POSITION, n); }
void WriteTag_HPOS(int32_t n) { StartWithNumber(TAG_HPOS, ATTR_POSITION, n); }

void WriteTag_FNREF(int32_t n) {
  BeginTag(TAG_FNREF, 1);
  WriteAttribute_CDATA(ATTR_REFID, CreateID("fn", n), 1);
  EndTag(1);
  PutString("(" + IntToString(n) + ")", 1);
  CloseInlineTag(TAG_E_FNREF, 1);
}

void WriteTag_FN(int32_t n) {
  WriteNL(1);
  BeginTag(TAG_FN, 1);
  WriteAttribute_CDATA(ATTR_ID, CreateID("fn", n), 1);
  EndTag(1);
  WriteNL(1);
  PutString("(" + IntToString(n) + ") ", 1);
}

void WriteTag_FN_EndInline() {
  WriteNL(1);
  CloseInlineTag(TAG_E_FN, 1);
  WriteNL(1);
}

void WriteTag_ISPOT() {
  StateType* state = CurrentState();
  if (!state) return;
  IntoHeadingSpotBuffer(*state, [] {
    BeginTag(TAG_ISPOT, 1);
    WriteAttributeFromICFData_CDATA(ATTR_ID, 1);
    EndTag(1);
  });
  state->AnyCrossReference = 1;
}

void WriteTag_ISPOTREF(int withText) {
  StateType* state = CurrentState();
  if (!state) return;
  int32_t hadText = state->AnyParagraphText;
  bool heading = state->Navigator.RuleCategory == kTopicRule;
  if (heading) {
    PushState(kLinkText, state->Navigator.ISPOTBuffer);
    Writer().PendingCrossReference = 1;  // the end tag ends the redirection
  }
  BeginTag(TAG_ISPOTREF, 1);
  WriteAttributeFromICFData_CDATA(ATTR_REFID, 1);
  WriteAttribute_NAME(ATTR_TYPE, kSpotReference, 1);
  EndTag(1);
  if (withText) {
    ReadAndTranslateJ7JStringForOutput(kNoBuffer);
    WriteTag_ISPOTREF_EndInline();
  }
  state->AnyParagraphText = hadText;
}

void WriteTag_ISPOTREF_EndInline() {
  WriterState& w = Writer();
  StateType* state = CurrentState();
  if (!state) return;
  state->AnyCrossReference = 1;
  CloseInlineTag(TAG_E_ISPOTREF, 1);
  if (!w.PendingCrossReference) return;
  w.PendingCrossReference = 0;
  int buffer = PopState();
  StateType* heading = CurrentState();
  if (heading && buffer != kNoBuffer) {
    heading->Navigator.ISPOTBuffer = buffer;
    heading->AnyCrossReference = 1;
  }
}

void WriteTag_MD() { InlineStartTag(TAG_MD); }
void WriteTag_EMD() { CloseInlineTag(TAG_E_MD, 1); }

void WriteTag_Switched(int tag) { InlineStartTag(tag); }

void WriteTag_REV() { RevisionTag(TAG_REV); }
void WriteTag_EREV() { RevisionTag(TAG_EREV); }

void WriteTag_SYM(int32_t n) { StartWithNumber(TAG_SYM, ATTR_CHAR, n); }

void WriteTag_SYMToBuffer(int32_t n, int buffer) {
  BeginTagToBuffer(TAG_SYM, buffer);
  WriteAttribute_NUMBERToBuffer(ATTR_CHAR, n, buffer);
  EndTagToBuffer(buffer);
}

void WriteTag_FIG(int32_t blines) {
  WriteNL(1);
  BeginTag(TAG_FIG, 1);
  if (blines != 0) WriteAttribute_NUMBER(ATTR_BLINES, blines, 1);
  EndTag(1);
}

void WriteTag_FIG_EndInline() {
  WriteNL(1);
  CloseInlineTag(TAG_E_FIG, 1);
  WriteNL(1);
}

void WriteTag_ARTWORK(int32_t n, std::string_view name, std::string_view type) {
  WriteNL(1);
  BeginTag(TAG_ARTWORK, 1);
  WriteAttribute_CDATA(ATTR_NAME, name, 1);
  WriteAttribute_CDATA(ATTR_TYPE, type, 1);
  EndTag(1);
  PutString(Writer().PictureID, 1);
  PutChar(' ', 1);
  PutString(IntToString(n), 1);
  CloseInlineTag(TAG_E_ARTWORK, 1);
  WriteNL(1);
}

void WriteTag_L(int32_t n, int buffer) {
  BeginTag(TAG_L, 1);
  WriteAttribute_CDATA(ATTR_LID, CreateID("L", n), 1);
  EndTag(1);
  FromBufferToParagraph(buffer);
  CloseInlineTag(TAG_E_L, 1);
}

void WriteTag_LDESC(std::string_view objtype, std::string_view object, std::string_view data,
                    int32_t n, int32_t docid) {
  int buffer = HeldBuffer(Writer().LDESCBuffer);
  BeginTagToBuffer(TAG_LDESC, buffer);
  WriteAttribute_CDATAToBuffer(ATTR_ID, CreateID("L", n), buffer);
  WriteAttribute_CDATAToBuffer(ATTR_OBJTYPE, objtype, buffer);
  if (docid != -1) WriteAttribute_CDATAToBuffer(ATTR_DOCID, CreateID("D", docid), buffer);
  if (!object.empty()) WriteAttribute_CDATAToBuffer(ATTR_OBJECT, object, buffer);
  if (!data.empty()) WriteAttribute_CDATAToBuffer(ATTR_DATA, data, buffer);
  EndTagToBuffer(buffer);
  PutStringToBuffer(kLineEnd, buffer);
}

void WriteTag_DOCDESC(int32_t n, std::string_view num) {
  int buffer = HeldBuffer(Writer().DOCDESCBuffer);
  BeginTagToBuffer(TAG_DOCDESC, buffer);
  WriteAttribute_CDATAToBuffer(ATTR_ID, CreateID("D", n), buffer);
  WriteAttribute_CDATAToBuffer(ATTR_NUM, num, buffer);
  EndTagToBuffer(buffer);
  PutStringToBuffer(kLineEnd, buffer);
}

void WriteTag_HeaderFooter(int tag, std::string_view page) {
  WriteNL(0);
  BeginTag(tag, 0);
  WriteAttribute_CDATA(ATTR_PAGE, page, 0);
  EndTag(0);
  WriteNL(0);
}

void WriteTag_HeaderFooter_EndInline(int endTag) {
  WriteNL(0);
  CloseInlineTag(endTag, 0);
  WriteNL(0);
}

void WriteTag_DTHD() { OnNewLine(TAG_DTHD); }
void WriteTag_DDHD() { OnNewLine(TAG_DDHD); }
void WriteTag_DT() { OnNewLine(TAG_DT); }
void WriteTag_DD() { OnNewLine(TAG_DD); }
void WriteTag_GT() { OnNewLine(TAG_GT); }
void WriteTag_GD() { OnNewLine(TAG_GD); }

void WriteTag_DL(const StateType& state) {
  const TableDefinitionType& table = state.TableDefinition;
  int32_t width = table.ColumnWidths.empty() ? table.Fixed.ColumnWidth : table.ColumnWidths[0];
  WriteNL(0);
  BeginTag(TAG_DL, 0);
  WriteAttribute_NUMBER(ATTR_TSIZE, width, 0);
  WriteAttribute_CDATA(ATTR_BREAK, "fit", 0);
  EndTag(0);
}

void WriteTag_DL_EndInline() {
  WriteNL(0);
  CloseInlineTag(TAG_E_DL, 0);
  WriteNL(0);
}

}  // namespace qvx::bifw
