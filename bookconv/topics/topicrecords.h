// The records of one topic in the book interchange file: the menu of its
// siblings, its identification, links and summary, its heading, and the
// generated bodies of the contents, the figure and table lists, the title
// page and the index.
#pragma once
#include <string>
#include <vector>

#include "ground/context/convstate.h"

namespace qvx::conv {

// Writes the records of topic to io.fhOutFile; record is its heading record
// ("chdlevel " + ":" + tag). In a full build the reflow records that pass 1
// wrote after a generated topic's heading are taken from io.fhInFile; a
// quick build writes them itself.
void BuildTopic(ConverterState& state, char* record, TopicNode* topic);

// The first number of the topic's "csummary " record (its line count as the
// book file builder counts it).
int summaryLines(const ConverterState& state, const TopicNode& topic);
// The number of its child topics.
int childCount(const TopicNode& topic);

// The book lines of the title page (each beginning with three blanks), with
// the "cfont " records of the title lines before them; a text cut to the
// record length gives message 5377 when report is set.
std::vector<std::string> titlePageRecords(const ConverterState& state, bool report);

}  // namespace qvx::conv
