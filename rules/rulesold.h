// The level readers of old rules files (used by ReadOldRulesData).
#pragma once

#include <cstdint>

#include "qvx/buildcmn/rulesdata.h"

namespace qvx::rules {

// Checks the header ("BR", a zero reserved word) and gives its level field
// as the framing reads it: 0, 536, 4002 or 4004.
uint16_t GetRulesFileLevel(const char* path, uint16_t* level);
// As GetRulesFileData, for their levels (4008 for any other).
uint16_t GetRulesFileData11(const char* path, RULESDATA11* rules, uint16_t ignored);
uint16_t GetRulesFileData20(const char* path, RULESDATA20* rules, uint16_t ignored);

}  // namespace qvx::rules
