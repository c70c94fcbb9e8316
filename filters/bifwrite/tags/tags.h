// The BIF tag writer: one operation per element, spelled from the writer
// state. `inline` 1 writes into the paragraph being collected, 0 into the
// document buffer of the level. Tags and attributes are given by their
// codes in the BIF tables and written as the tables spell them, in lower
// case; the BIF reader matches them without regard to case.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "qvx/bif/tags.h"
#include "state/state.h"

namespace qvx::bifw {

using namespace qvx::bif;  // the tag and attribute codes

// ---- primitives ------------------------------------------------------------------
// `tag` is a code of the tag table (TAG_...), `attr` one of the attribute
// table (ATTR_...).
void BeginTag(WriterState& w, int tag, int inline_);
void EndTag(WriterState& w, int inline_);
// A whole tag without attributes: "<" name ">".
void WriteTag(WriterState& w, int tag, int inline_);
// `endTag` is the end tag's own code (TAG_E_...).
void CloseInlineTag(WriterState& w, int endTag, int inline_);
void WriteAttribute_NUMBER(WriterState& w, int attr, int64_t n, int inline_);
// The value is quoted with apostrophes; an apostrophe inside it is doubled.
void WriteAttribute_CDATA(WriterState& w, int attr, std::string_view value, int inline_);
// A value of letters and digits of our own, written without quotes.
void WriteAttribute_NAME(WriterState& w, int attr, std::string_view value, int inline_);
// The value is the identifier of the current record's next field: only its
// letters and digits.
void WriteAttributeFromICFData_CDATA(WriterState& w, int attr, int inline_);
void BeginTagToBuffer(int tag, int buffer);
void EndTagToBuffer(int buffer);
void PutStringToBuffer(std::string_view text, int buffer);
void WriteAttribute_NUMBERToBuffer(int attr, int64_t n, int buffer);
void WriteAttribute_CDATAToBuffer(int attr, std::string_view value, int buffer);
std::string IntToString(int64_t n);
// Up to 51 characters of `prefix`, then `n` in decimal.
std::string CreateID(std::string_view prefix, int64_t n);
std::string& NixTrailingSpaces(std::string& text);
// A value between apostrophes, apostrophes inside it doubled.
std::string QuotedValue(std::string_view value);

// ---- stream fields read for the tag writer -----------------------------------------
// Reads a string field of the current record and writes only its letters and
// digits (PutChar); nested records are dropped. A record end is left in the
// input for the caller's skip.
void ReadAndTranslateJ7JStringForISPOTID(WriterState& w, int toParagraph);
// Reads a string field as text: plain bytes as parsed characters, a
// non-breaking space as a space, character records through their handlers,
// other nested records skipped. Into spill buffer `buffer`, or into the
// paragraph when it is -1.
void ReadAndTranslateJ7JStringForOutput(WriterState& w, int buffer);
// A string field as stored text in `codePage`: at most `size` characters
// (plain bytes, the characters of nested UCS and XCS records; other nested
// records skipped). The field's US is consumed, its RS left.
std::string ReadJ7JString(WriterState& w, size_t size, int32_t codePage);
// The rest of a UCS record whose head was taken: its code page 437
// characters in `codePage`, appended while `text` is shorter than `size`.
// Answers the characters stored.
size_t UCStoString(std::string& text, size_t size, int32_t codePage);

// ---- common attributes of paragraph-like elements ------------------------------------
void WriteTag_ATTRS(WriterState& w, int inline_, bool withAlignment, bool withBlines = true);
// Look-ahead without consuming: 1 when a paragraph-border record comes before
// any text (or the input ends), 0 otherwise.
int ParagraphBordersOffAhead();

// ---- elements ------------------------------------------------------------------------
void WriteTag_P(WriterState& w);
void WriteTag_P_Simplified(WriterState& w);
void WriteTag_Li(WriterState& w);
void WriteTag_ListType(WriterState& w);
void FlushAndWrite_ListStack(WriterState& w);
void WriteTag_HRT(WriterState& w);
void WriteTag_BODY(WriterState& w);
// Writes the heading, alert, caption or example element of the paragraph's
// rule; answers 1 when it did (no plain paragraph start is needed).
int WriteNavigatorTag(WriterState& w);
void CloseNavigatorTag(WriterState& w);
void WriteTag_SkipOff(WriterState& w, int32_t n);
void WriteTag_HPOS(WriterState& w, int32_t n);
void WriteTag_FNREF(WriterState& w, int32_t n);
void WriteTag_FN(WriterState& w, int32_t n);
void WriteTag_FN_EndInline(WriterState& w);
void WriteTag_ISPOT(WriterState& w);
void WriteTag_ISPOTREF(WriterState& w, int withText);
void WriteTag_ISPOTREF_EndInline(WriterState& w);
void WriteTag_MD(WriterState& w);
void WriteTag_EMD(WriterState& w);
// A start or end tag of its own on the text's line (highlights, the parts
// of the document's end).
void WriteTag_Switched(WriterState& w, int tag);
void WriteTag_REV(WriterState& w);
void WriteTag_EREV(WriterState& w);
void WriteTag_SYM(WriterState& w, int32_t n);
void WriteTag_SYMToBuffer(int32_t n, int buffer);
void WriteTag_FIG(WriterState& w, int32_t blines);
void WriteTag_FIG_EndInline(WriterState& w);
void WriteTag_ARTWORK(WriterState& w, int32_t n, std::string_view name, std::string_view type);
void WriteTag_L(WriterState& w, int32_t n, int buffer);
// object and data: empty when not given; docid -1 when none.
void WriteTag_LDESC(WriterState& w, std::string_view objtype, std::string_view object,
                    std::string_view data, int32_t n, int32_t docid);
void WriteTag_DOCDESC(WriterState& w, int32_t n, std::string_view num);
void WriteTag_HeaderFooter(WriterState& w, int tag, std::string_view page);
void WriteTag_HeaderFooter_EndInline(WriterState& w, int endTag);
void WriteTag_DTHD(WriterState& w);
void WriteTag_DDHD(WriterState& w);
void WriteTag_DT(WriterState& w);
void WriteTag_DD(WriterState& w);
void WriteTag_GT(WriterState& w);
void WriteTag_GD(WriterState& w);
void WriteTag_DL(WriterState& w, const StateType& state);
void WriteTag_DL_EndInline(WriterState& w);
void ClearPrematureNumbering(WriterState& w);

// ---- tables -----------------------------------------------------------------------------
void WriteTag_TABLE(WriterState& w, int32_t n, StateType& state);
void WriteTag_TABLE_EndInline(WriterState& w, StateType& state);
void WriteTag_AllTBLCOL(WriterState& w, const StateType& state);
void WriteTag_TBLROW(WriterState& w);
void WriteTag_TBLROW_EndInline(WriterState& w);
void WriteTag_TBLENTRY(WriterState& w, const StateType& state);
// An entry of no span, left-aligned: a cell the stream left out, or one
// that a cell spanning rows above covers.
void WriteTag_TBLENTRY_Default(WriterState& w);
void WriteTag_TBLENTRY_EndInline(WriterState& w);
void WriteTags_VirtualCell(WriterState& w, StateType& state, int force);
void CheckForPendingTableCaptions(WriterState& w);

// ---- highlights --------------------------------------------------------------------------
// Writes the change from highlight mask `oldMask` to `newMask` into the
// paragraph: highlight, "md" and revision elements.
void AssertPendingCharacterAttributes(WriterState& w, int32_t newMask, int32_t oldMask);
// The highlight tag ("hp" and the number) of the mask's bold, italic and
// underline bits, its start or its end; -1 when none is set.
int MakeBIF_HPHighlightTag(int32_t mask, bool start);

// ---- heading numbers --------------------------------------------------------------------
// 0 no match, 1 the number is the first word, 2 the second, 3 both.
int TemplateMatch(std::string_view first, std::string_view second,
                  std::string_view numberTemplate, std::string_view keywordTemplate);
bool MatchNumberTemplate(std::string_view word, std::string_view numberTemplate);
bool MatchKeywordTemplate(std::string_view word, std::string_view keywordTemplate);
bool ACharacterMatchesNumberTemplate(int c, int placeholder);
// Removes the matched words from the front of the paragraph buffer; tags
// (from "<" to ">") stay.
void ClipFirstWords(WriterState& w, int kind, std::string_view first, std::string_view second);

}  // namespace qvx::bifw
