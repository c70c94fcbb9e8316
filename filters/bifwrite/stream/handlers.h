// The record handlers of the translation table (record_table.cpp) and the
// paragraph-level handlers that the writer core calls directly. Each group
// of records has a file of its own.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qvx/rulesdata.h"
#include "state/state.h"

namespace qvx::bifw {

// Style sheet (stylesheet.cpp): counted, skipped.
int tt_SYT();

// Paragraph end and tab (paragraph.cpp). Another handler calls them with
// ForcedICFCall set; they then read no input. The main pass ends the last
// paragraph at the end of the stream that way.
int tt_HNL();
int tt_TAB();
// The same, told whether the call is forced and whether a record's fields
// are to be read: a line-end or tab byte in the text is taken as the record
// would be (not forced), with no fields to read.
int ParagraphEnd(bool forced, bool fromRecord);
int Tab(bool forced, bool fromRecord);

// Paragraph styles (styles.cpp): matched against the rules.
int tt_STY();
int tt_STE();
int tt_STF();
// Reads a style name field: at most 99 characters, a longer name cut.
std::string ReadStyleName();
// Rules matching (rulematch.cpp): the first list holding `name`, in the
// fixed order of the lists, gives its category and index; topic-like lists
// also give the rule's keyword and number templates (at most 99 characters).
bool MatchedStyleWithRule(std::string_view name, uint8_t& category, int32_t& index,
                          std::string& keywordTemplate, std::string& numberTemplate);
bool FoundInTopicData(const TOPICDATA* list, std::string_view name, std::string& keywordTemplate,
                      std::string& numberTemplate);
bool FoundInFigureData(const FIGUREDATA* list, std::string_view name);
// Takes a comment style's paragraph out of the input (commentstyle.cpp).
void StripTextFromInput(const std::string& name);

// Command-style paragraphs (commandstyle.cpp): the paragraph is collected
// in a buffer of its own from the style's start; at its end (complete) a
// command that reads as a link becomes a link, else the text stays, with
// warning 7001.
void SetupAlternativeBuffer(StateType& state);
void HandleAlternativeBuffer(StateType& state, bool complete);
// Parses a command; when it is a link, raises `linkNumber` and writes the
// link's descriptions. False when the command is no link.
bool AbleToWriteLinkDetails(int32_t& linkNumber, std::string_view command);
// The next word of `text` from `position` on (blanks skipped): ended by a
// blank, the end, or with `splitAtEquals` by "=" (a word of its own).
std::optional<std::string> NextWordIn(std::string_view text, size_t& position, bool splitAtEquals);

// Generated numbering (numbering.cpp).
int tt_PGN();
int tt_EPN();

// Spacing, alignment, borders, language (layout.cpp).
int tt_SBF();
int tt_SAF();
int tt_BCA();
int tt_BRA();
int tt_ERJ();
int tt_CTX();
int tt_AFR();
int tt_PBC();
int tt_SLG();

// Line breaks and character records (linebreaks.cpp).
int tt_NLN();
int tt_SNL();
int tt_HHC();
int tt_NBR();
int tt_BGT();
int tt_BSI();

// Indents, margins and tab stops (indents.cpp). tt_STM stands for STM,
// LMR, LRT, RMI and IPS alike.
int tt_STM();
int tt_ETM();
int tt_RSM();
int tt_RUL();
int tt_NTB();
// Drops the stops left of the left margin and measures the others from it.
void MakeTabStopsRelative(RulerType& ruler);

// Positioned objects (positioned.cpp).
int tt_APO();
int tt_APF();

}  // namespace qvx::bifw
