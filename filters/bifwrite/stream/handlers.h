// The record handlers of the translation table (record_table.cpp) and the
// paragraph-level handlers that the writer core calls directly. Each group
// of records has a file of its own.
#pragma once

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

}  // namespace qvx::bifw
