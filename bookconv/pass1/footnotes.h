// Footnotes of pass 1: collected in their own work file while a topic is
// read and appended after the topic's text.
#pragma once
#include "ground/context/convstate.h"

namespace qvx::conv {

// Appends the collected footnotes behind two empty lines and closes the
// footnote file; nothing happens when the topic has none.
void WriteFootNotes(ConverterState& state);

}  // namespace qvx::conv
