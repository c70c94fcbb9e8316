// The block-tag handlers of pass 0 and their calling forms. Every handler
// gets one call: the conversion, the token buffer (the tag text; its
// attributes are still unread), a work buffer and the current-token
// variable of whoever called it. A handler that reads ahead leaves there the
// code of the first token that is not its own.
// A handler returns HANDLER_OK, or HANDLER_FAILED after writing its message.
#pragma once

#include <cstdint>

#include "handler_services.h"

namespace qvx::conv {

// The two common calling forms (function types: they declare, not define).
// A handler that reads ahead has the first form too.
using Pass0Handler = int16_t(const BlockCall& call);
using Pass0ReadAhead = Pass0Handler;
// The alerts: writeToFile and two values passed on to nested paragraphs.
using Pass0Alert = int16_t(const BlockCall& call, int16_t writeToFile, uint16_t defFLOffset,
                           uint16_t defOffset);

// Document head, front matter, headings, discarded tags.
Pass0Handler HandleDiscard;
Pass0Handler HandleAddress;
Pass0ReadAhead HandleAuthor;
Pass0Handler HandleBifdoc;
Pass0ReadAhead HandleDate;
Pass0Handler HandleDocDesc;
Pass0ReadAhead HandleDocnum;
Pass0Handler HandleLDesc;
Pass0Handler HandleRevision;
Pass0Handler HandleVersion;
Pass0ReadAhead HandleTicomment;
Pass0ReadAhead HandleTipage;
Pass0ReadAhead HandleTitle;
Pass0ReadAhead HandleToc;
Pass0ReadAhead HandleFiglist;
Pass0ReadAhead HandleTlist;
Pass0ReadAhead HandleTopics;
Pass0ReadAhead HandleHeaders;
Pass0Handler HandleHeader;
Pass0Handler HandleFooter;
Pass0ReadAhead HandleIndex;

// Body blocks. writeToFile 0 puts the output into the work buffer.
int16_t HandleP(const BlockCall& call, int16_t writeToFile, uint16_t defFLOffset, uint16_t defOffset);
Pass0Alert HandleCaution;
Pass0Alert HandleWarning;
Pass0Alert HandleNote;
Pass0Alert HandleDanger;
Pass0Handler HandleArtalt;
Pass0Handler HandleLines;
Pass0Handler HandleXmp;
Pass0Handler HandleFn;
Pass0Handler HandleFig;
int16_t HandleFigcap(const BlockCall& call, int16_t inFigure);

// Lists.
int16_t HandleOL(const BlockCall& call, int16_t level, uint16_t listOffset, int16_t blankLines,
                 const char* styleList, int16_t writeToFile);
int16_t HandleUL(const BlockCall& call, int16_t level, uint16_t listOffset, int16_t blankLines,
                 const char* bulletList, int16_t writeToFile);
int16_t HandleSL(const BlockCall& call, int16_t level, uint16_t listOffset, int16_t blankLines,
                 int16_t writeToFile);
int16_t HandleDL(const BlockCall& call, uint16_t listOffset, int16_t blankLines, int16_t writeToFile);
int16_t HandleGL(const BlockCall& call, uint16_t listOffset, int16_t blankLines, int16_t writeToFile);

// Tables: reads the rest of the table from the input and writes its block.
Pass0Handler CreateTable;

// A character column of a list's offsets and term sizes, in twips.
constexpr int32_t kTwipsPerColumn = 144;

// The default style list of an ordered list and bullet list of an
// unordered one.
constexpr const char* kDefaultOLStyle = "'N. a. N) a) r. r)'";
constexpr const char* kDefaultULBullets = "'* - o'";

// The path of a tag that pass 0 does not take where it stands: message
// -5276 with the token's text; returns HANDLER_FAILED.
int16_t rejectBlockTag(const MessageSink& sink, const char* tokenText);

}  // namespace qvx::conv
