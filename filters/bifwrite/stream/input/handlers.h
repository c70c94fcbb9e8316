// The record handlers of the translation table (record_table.cpp) and the
// paragraph-level handlers that the writer core calls directly. Each group
// of records has a file of its own.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qvx/buildcmn/rulesdata.h"
#include "state/state.h"

namespace qvx::bifw {

// Style sheet (stylesheet.cpp): counted, skipped.
int tt_SYT(WriterState& w);

// Whether the handler that runs was called by another with ForcedICFCall
// set (it then reads no input); the flag is cleared.
bool TakeForcedCall(WriterState& w);

// Ends the innermost diversion as its own end would (links.cpp): comment
// and hidden text is dropped, with the highlights it switched closed in it;
// heading text is kept for the back matter. A level that ends, and the
// stream's end, end the diversions still open in it this way.
void EndInnermostDiversion(WriterState& w);
// Ends every diversion opened in the current level, so that its own
// buffers come back before it ends: a sub-document's end writes its end
// tag there, and what it holds is never left in a level that is gone.
void EndDiversionsOfLevel(WriterState& w);

// Paragraph end and tab (paragraph.cpp). Another handler calls them with
// ForcedICFCall set; they then read no input. The main pass ends the last
// paragraph at the end of the stream that way.
int tt_HNL(WriterState& w);
int tt_TAB(WriterState& w);
// The same, told whether the call is forced and whether a record's fields
// are to be read: a line-end or tab byte in the text is taken as the record
// would be (not forced), with no fields to read.
int ParagraphEnd(WriterState& w, bool forced, bool fromRecord);
int Tab(WriterState& w, bool forced, bool fromRecord);

// Paragraph styles (styles.cpp): matched against the rules.
int tt_STY(WriterState& w);
int tt_STE(WriterState& w);
int tt_STF(WriterState& w);
// Reads a style name field as a string field in the rules' code page: a
// nested character record gives its character, other nested records are
// skipped; at most 99 characters, a longer name cut.
std::string ReadStyleName(WriterState& w);
// Rules matching (rulematch.cpp): the first list holding `name`, in the
// fixed order of the lists, gives its category and index; topic-like lists
// also give the rule's keyword and number templates (at most 99 characters).
bool MatchedStyleWithRule(const WriterState& w, std::string_view name, uint8_t& category, int32_t& index,
                          std::string& keywordTemplate, std::string& numberTemplate);
bool FoundInTopicData(const TOPICDATA* list, std::string_view name, std::string& keywordTemplate,
                      std::string& numberTemplate);
bool FoundInFigureData(const FIGUREDATA* list, std::string_view name);
// Takes a comment style's paragraph out of the input (commentstyle.cpp).
void StripTextFromInput(WriterState& w, const std::string& name);

// Command-style paragraphs (commandstyle.cpp): the paragraph is collected
// in a buffer of its own from the style's start; at its end (complete) a
// command that reads as a link becomes a link, else the text stays, with
// warning 7001.
void SetupAlternativeBuffer(StateType& state);
void HandleAlternativeBuffer(WriterState& w, StateType& state, bool complete);
// Parses a command; when it is a link, raises `linkNumber` and writes the
// link's descriptions. False when the command is no link.
bool AbleToWriteLinkDetails(WriterState& w, int32_t& linkNumber, std::string_view command);
// The next word of `text` from `position` on (blanks skipped): ended by a
// blank, the end, or with `splitAtEquals` by "=" (a word of its own).
std::optional<std::string> NextWordIn(std::string_view text, size_t& position, bool splitAtEquals);

// Generated numbering (numbering.cpp).
int tt_PGN(WriterState& w);
int tt_EPN(WriterState& w);

// Spacing, alignment, borders, language (layout.cpp).
int tt_SBF(WriterState& w);
int tt_SAF(WriterState& w);
int tt_BCA(WriterState& w);
int tt_BRA(WriterState& w);
int tt_ERJ(WriterState& w);
int tt_CTX(WriterState& w);
int tt_AFR(WriterState& w);
int tt_PBC(WriterState& w);
int tt_SLG(WriterState& w);

// Line breaks and character records (linebreaks.cpp).
int tt_NLN(WriterState& w);
int tt_SNL(WriterState& w);
int tt_HHC(WriterState& w);
int tt_NBR(WriterState& w);
int tt_BGT(WriterState& w);
int tt_BSI(WriterState& w);

// Indents, margins and tab stops (indents.cpp). tt_STM stands for STM,
// LMR, LRT, RMI and IPS alike.
int tt_STM(WriterState& w);
int tt_ETM(WriterState& w);
int tt_RSM(WriterState& w);
int tt_RUL(WriterState& w);
int tt_NTB(WriterState& w);
// Drops the stops left of the left margin and measures the others from it.
void MakeTabStopsRelative(RulerType& ruler);

// Characters by number, dates, fonts and symbol fonts (characters.cpp).
int tt_XCS(WriterState& w);
int tt_UCS(WriterState& w);
int tt_HEX(WriterState& w);
int tt_FDT(WriterState& w);
int tt_SPF(WriterState& w);
int tt_DTX(WriterState& w);
int tt_DTF(WriterState& w);
// Writes a character given by number: `code` of `codePage`, `translated`
// the same in the book's code page (0 or -1 when it has none). Symbol-font
// characters and a few of code page 819 become symbol elements.
void WriteSpecial(WriterState& w, int32_t codePage, int32_t code, int32_t translated);
// The symbol number (isSymbol) or plain character a byte of a symbol font
// stands for; 0 with no special font.
int32_t TranSpecialFontCharacter(int32_t byte, uint8_t font, bool& isSymbol);
// Reads the code page and code of an XCS record; answers the code for the
// book's code page `target` (unchanged in a symbol font), or -1.
int32_t LocalLoadXCS(WriterState& w, int32_t& codePage, int32_t& code, int32_t target);
// The font table entry of a font number, or -1.
int GetFontPosition(const WriterState& w, int32_t font);
// An SPF record's pitch (0 reads as 12), font number and size in twips
// (missing: pitch times 20); the record is skipped to its end.
void Read_SPF(int32_t& pitch, int32_t& font, int32_t& size);

// Positioned objects (positioned.cpp).
int tt_APO(WriterState& w);
int tt_APF(WriterState& w);

// Anchors, references, index entries, comments, hidden text (links.cpp).
int tt_XRF(WriterState& w);
int tt_BMT(WriterState& w);
int tt_EMT(WriterState& w);
int tt_CMT(WriterState& w);
int tt_BHT(WriterState& w);
int tt_EHT(WriterState& w);

// Pictures and the graphics catalog (pictures.cpp).
int tt_PDS(WriterState& w);
int tt_IGR(WriterState& w);
// The catalog's extension of a picture type ("UID" for a type no row names).
const char* PictureExtension(int32_t type);
// One catalog line: number (8 digits at least), ".", extension, ",", file,
// ",0,", size, CR LF.
std::string GraphicsCatalogLine(int32_t number, std::string_view file,
                                std::string_view extension, int64_t size);

// Headers, footers, footnotes and special sequences (subdocs.cpp).
int tt_HF1(WriterState& w);
int tt_HF2(WriterState& w);
int tt_HFX(WriterState& w);
int tt_FNT(WriterState& w);
int tt_EFN(WriterState& w);
int tt_SPS(WriterState& w);
int tt_EPS(WriterState& w);
// Before a block (a table) in a footnote: the footnote's start and the text
// before the block go into its document first.
void EndFootnoteLead(WriterState& w, StateType& footnote);
// 1 while the text characters of a special sequence are to be dropped.
int DiscardFootnoteChar(WriterState& w);

// Included documents (include.cpp); the input they are read through is
// stream/input.h's.
int tt_FIC(WriterState& w);

}  // namespace qvx::bifw
