// The record handlers of the translation table (record_table.cpp) and the
// paragraph-level handlers that the writer core calls directly. Each group
// of records has a file of its own.
#pragma once

namespace qvx::bifw {

// Style sheet (stylesheet.cpp): counted, skipped.
int tt_SYT();

// Paragraph end and tab (paragraph.cpp). The main pass calls them with
// ForcedICFCall set at a line end or tab byte in the text and at the end of
// the stream.
int tt_HNL();
int tt_TAB();

}  // namespace qvx::bifw
