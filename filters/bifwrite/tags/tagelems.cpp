// Element writers of the tag writer: paragraphs and list items, the body,
// inline elements of the text, links, footnotes, figures, headers and
// footers, and the parts of definition lists.
#include "state/output.h"
#include "qvx/filt/spill.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr const char* kRevisionId = " refid=REV1S10N1";
constexpr int32_t kDescriptionBufferSize = 1280;

bool InExampleBlock(const NavigatorType& nav) {
  return (nav.RuleCategory == kFigureRule && nav.Level == 2) ||
         (nav.LastRuleCategory == kFigureRule && nav.LastLevel == 2);
}

// A block element's start tag between line breaks.
void BlockStartTag(std::string_view name, int inline_) {
  WriteNL(inline_);
  BeginTag(name, inline_);
  EndTag(inline_);
  WriteNL(inline_);
}

void InlineStartTag(std::string_view name) {
  BeginTag(name, 1);
  EndTag(1);
}

void OnNewLine(std::string_view name) {
  WriteNL(1);
  InlineStartTag(name);
}

void StartWithNumber(std::string_view name, std::string_view attribute, int64_t n) {
  BeginTag(name, 1);
  WriteAttribute_NUMBER(attribute, n, 1);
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
  BeginTag("p", 0);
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
  BeginTag(example ? "xmp" : "p", 0);
  WriteTag_ATTRS(0, !example);
  EndTag(0);
  if (example) CloseInlineTag("xmp", 0);
  WriteNL(0);
}

void WriteTag_Li() {
  WriteNL(0);
  BeginTag("li", 0);
  WriteTag_ATTRS(0, false);
  EndTag(0);
  WriteNL(0);
}

void WriteTag_HRT() {
  InlineStartTag("hrt");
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
  BlockStartTag("body", 0);
  state->ForceOutputToLevelZero = forced;
}

void WriteTag_SkipOff(int32_t n) { StartWithNumber("skipoff", "position", n); }
void WriteTag_HPOS(int32_t n) { StartWithNumber("hpos", "position", n); }

void WriteTag_FNREF(int32_t n) {
  BeginTag("fnref", 1);
  WriteAttribute_CDATA("refid", CreateID("fn", n), 1);
  EndTag(1);
  PutString("(" + IntToString(n) + ")", 1);
  CloseInlineTag("fnref", 1);
}

void WriteTag_FN(int32_t n) {
  WriteNL(1);
  BeginTag("fn", 1);
  WriteAttribute_CDATA("id", CreateID("fn", n), 1);
  EndTag(1);
  WriteNL(1);
  PutString("(" + IntToString(n) + ") ", 1);
}

void WriteTag_FN_EndInline() {
  WriteNL(1);
  CloseInlineTag("fn", 1);
  WriteNL(1);
}

void WriteTag_ISPOT() {
  StateType* state = CurrentState();
  if (!state) return;
  IntoHeadingSpotBuffer(*state, [] {
    BeginTag("ispot", 1);
    WriteAttributeFromICFData_CDATA("id", 1);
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
  BeginTag("ispotref", 1);
  WriteAttributeFromICFData_CDATA("refid", 1);
  PutString(" type=SPT", 1);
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
  CloseInlineTag("ispotref", 1);
  if (!w.PendingCrossReference) return;
  w.PendingCrossReference = 0;
  int buffer = PopState();
  StateType* heading = CurrentState();
  if (heading && buffer != kNoBuffer) {
    heading->Navigator.ISPOTBuffer = buffer;
    heading->AnyCrossReference = 1;
  }
}

void WriteTag_MD() { InlineStartTag("md"); }
void WriteTag_EMD() { CloseInlineTag("md", 1); }

void WriteTag_Switched(std::string_view name, int on) {
  if (on)
    InlineStartTag(name);
  else
    CloseInlineTag(name, 1);
}

void WriteTag_REV() {
  BeginTag("rev", 1);
  PutString(kRevisionId, 1);
  EndTag(1);
}

void WriteTag_EREV() {
  BeginTag("erev", 1);
  PutString(kRevisionId, 1);
  EndTag(1);
}

void WriteTag_SYM(int32_t n) { StartWithNumber("sym", "char", n); }

void WriteTag_SYMToBuffer(int32_t n, int buffer) {
  BeginTagToBuffer("sym", buffer);
  WriteAttribute_NUMBERToBuffer("char", n, buffer);
  EndTagToBuffer(buffer);
}

void WriteTag_FIG(int32_t blines) {
  WriteNL(1);
  BeginTag("fig", 1);
  if (blines != 0) WriteAttribute_NUMBER("blines", blines, 1);
  EndTag(1);
}

void WriteTag_FIG_EndInline() {
  WriteNL(1);
  CloseInlineTag("fig", 1);
  WriteNL(1);
}

void WriteTag_ARTWORK(int32_t n, std::string_view name, std::string_view type) {
  WriteNL(1);
  BeginTag("artwork", 1);
  WriteAttribute_CDATA("name", name, 1);
  WriteAttribute_CDATA("type", type, 1);
  EndTag(1);
  PutString(Writer().PictureID, 1);
  PutChar(' ', 1);
  PutString(IntToString(n), 1);
  CloseInlineTag("artwork", 1);
  WriteNL(1);
}

void WriteTag_L(int32_t n, int buffer) {
  BeginTag("l", 1);
  WriteAttribute_CDATA("lid", CreateID("L", n), 1);
  EndTag(1);
  FromBufferToParagraph(buffer);
  CloseInlineTag("l", 1);
}

void WriteTag_LDESC(std::string_view objtype, std::string_view object, std::string_view data,
                    int32_t n, int32_t docid) {
  int buffer = HeldBuffer(Writer().LDESCBuffer);
  BeginTagToBuffer("ldesc", buffer);
  WriteAttribute_CDATAToBuffer("id", CreateID("L", n), buffer);
  WriteAttribute_CDATAToBuffer("objtype", objtype, buffer);
  if (docid != -1) WriteAttribute_CDATAToBuffer("docid", CreateID("D", docid), buffer);
  if (!object.empty()) WriteAttribute_CDATAToBuffer("object", object, buffer);
  if (!data.empty()) WriteAttribute_CDATAToBuffer("data", data, buffer);
  EndTagToBuffer(buffer);
  PutStringToBuffer("\r\n", buffer);
}

void WriteTag_DOCDESC(int32_t n, std::string_view num) {
  int buffer = HeldBuffer(Writer().DOCDESCBuffer);
  BeginTagToBuffer("docdesc", buffer);
  WriteAttribute_CDATAToBuffer("id", CreateID("D", n), buffer);
  WriteAttribute_CDATAToBuffer("num", num, buffer);
  EndTagToBuffer(buffer);
  PutStringToBuffer("\r\n", buffer);
}

void WriteTag_HeaderFooter(std::string_view name, std::string_view page) {
  WriteNL(0);
  BeginTag(name, 0);
  WriteAttribute_CDATA("page", page, 0);
  EndTag(0);
  WriteNL(0);
}

void WriteTag_HeaderFooter_EndInline(std::string_view name) {
  WriteNL(0);
  CloseInlineTag(name, 0);
  WriteNL(0);
}

void WriteTag_DTHD() { OnNewLine("dthd"); }
void WriteTag_DDHD() { OnNewLine("ddhd"); }
void WriteTag_DT() { OnNewLine("dt"); }
void WriteTag_DD() { OnNewLine("dd"); }
void WriteTag_GT() { OnNewLine("gt"); }
void WriteTag_GD() { OnNewLine("gd"); }

void WriteTag_DL(const StateType& state) {
  const TableDefinitionType& table = state.TableDefinition;
  int32_t width = table.ColumnWidths.empty() ? table.Fixed.ColumnWidth : table.ColumnWidths[0];
  WriteNL(0);
  BeginTag("dl", 0);
  WriteAttribute_NUMBER("tsize", width, 0);
  WriteAttribute_CDATA("break", "fit", 0);
  EndTag(0);
}

void WriteTag_DL_EndInline() {
  WriteNL(0);
  CloseInlineTag("dl", 0);
  WriteNL(0);
}

}  // namespace qvx::bifw
