// Conversion of old rules levels: 1.1 to 2.0, 2.0 to today's form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qvx/buildcmn/rulesdata.h"

namespace qvx::rules {

// Rewrites a level-1.1 pattern (a field of srcSize bytes; reading stops at
// its NUL or its end) into today's pattern language, NUL-terminated in a
// field of dstSize bytes.
void rewriteOldPattern(const char* src, std::size_t srcSize, char* dst, std::size_t dstSize);

// Copies a level-1.1 style rule, rewriting its two patterns.
void CopyTopicData(INSPECDATA* target, const INSPECDATA11* source);

// Both return 0, or 502 when an item cannot be allocated (the target then
// holds the lists converted so far).
uint16_t Copy11RulesTo20Rules(const RULESDATA11* rules11, RULESDATA20* rules20);
uint16_t Copy20RulesTo30Rules(const RULESDATA20* rules20, RULESDATA* rules);

}  // namespace qvx::rules
