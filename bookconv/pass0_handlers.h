// The block-tag handlers of pass 0 and their calling forms. Every handler
// gets the converter state, the vocabulary, the file set, the token buffer
// (the tag text; its attributes are still unread) and a work buffer. A
// handler that reads ahead also gets the driver's current-token variable
// and leaves there the code of the first token that is not its own.
// A handler returns HANDLER_OK, or HANDLER_FAILED after writing its message.
#pragma once

#include <cstdint>

#include "convstate.h"
#include "convutil.h"

namespace qvx::conv {

// The two common calling forms (function types: they declare, not define).
using Pass0Handler = int16_t(Q7Global* g, Q7UniStrings* strings, Q7FileIO* files, buffer* token,
                             buffer* work);
using Pass0ReadAhead = int16_t(Q7Global* g, Q7UniStrings* strings, Q7FileIO* files,
                               buffer* token, buffer* work, int16_t* psToken);
// The alerts: writeToFile and two values passed on to nested paragraphs.
using Pass0Alert = int16_t(Q7Global* g, Q7UniStrings* strings, Q7FileIO* files, buffer* token,
                           buffer* work, int16_t writeToFile, uint16_t defFLOffset,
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
int16_t HandleP(Q7Global* g, Q7UniStrings* strings, Q7FileIO* files, buffer* token, buffer* work,
                int16_t* psToken, int16_t writeToFile, uint16_t defFLOffset, uint16_t defOffset);
Pass0Alert HandleCaution;
Pass0Alert HandleWarning;
Pass0Alert HandleNote;
Pass0Alert HandleDanger;
Pass0Handler HandleArtalt;
Pass0Handler HandleLines;
Pass0Handler HandleXmp;
Pass0Handler HandleFn;
Pass0Handler HandleFig;
int16_t HandleFigcap(Q7Global* g, Q7UniStrings* strings, Q7FileIO* files, buffer* token, buffer* work,
                     int16_t inFigure, int16_t* psToken);

// Lists.
int16_t HandleOL(Q7Global* g, Q7UniStrings* strings, Q7FileIO* files, buffer* token, buffer* work,
                 int16_t* psToken, int16_t level, uint16_t listOffset, int16_t blankLines,
                 const char* styleList, int16_t writeToFile);
int16_t HandleUL(Q7Global* g, Q7UniStrings* strings, Q7FileIO* files, buffer* token, buffer* work,
                 int16_t* psToken, int16_t level, uint16_t listOffset, int16_t blankLines,
                 const char* bulletList, int16_t writeToFile);
int16_t HandleSL(Q7Global* g, Q7UniStrings* strings, Q7FileIO* files, buffer* token, buffer* work,
                 int16_t* psToken, int16_t level, uint16_t listOffset, int16_t blankLines,
                 int16_t writeToFile);
int16_t HandleDL(Q7Global* g, Q7UniStrings* strings, Q7FileIO* files, buffer* token, buffer* work,
                 int16_t* psToken, uint16_t listOffset, int16_t blankLines, int16_t writeToFile);
int16_t HandleGL(Q7Global* g, Q7UniStrings* strings, Q7FileIO* files, buffer* token, buffer* work,
                 int16_t* psToken, uint16_t listOffset, int16_t blankLines, int16_t writeToFile);

// Tables: reads the rest of the table from the input and writes its block.
Pass0Handler CreateTable;

// The default style list of an ordered list and bullet list of an
// unordered one.
constexpr const char* kDefaultOLStyle = "'N. a. N) a) r. r)'";
constexpr const char* kDefaultULBullets = "'* - o'";

// The path of a tag that pass 0 does not take where it stands: message
// -5276 with the token's text; returns HANDLER_FAILED.
int16_t rejectBlockTag(const char* tokenText);

}  // namespace qvx::conv
