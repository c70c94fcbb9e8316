// The readers of the current level, shared with the level-2.0 reader.
#pragma once

#include <cstdint>

#include "qvx/buildcmn/rulesdata.h"
#include "rulesfile.h"
#include "rulessections.h"

namespace qvx::rules {

// Code page and every section; the command-style section ends as told.
uint16_t readCurrentSections(RulesIn& in, RULESDATA& rules, SectionEnd commandStyleEnd);

// Appends the names of QUARN7EXCLUDE ("a;b;...") to the comment list.
uint16_t addExcludedStyles(FIGUREDATA** comments);

}  // namespace qvx::rules
