// The fixed limits of the book file layout, checked in one place: a phase
// asks before it takes one more slot, block or count, and exceeding a limit
// ends the build with a defined code and a log line, never with a write past
// a table or a wrapped 16-bit count.
#pragma once
#include <cstdint>

#include "builder.h"

namespace qvx::bookidx {

enum class Limit {
  VocabEntries,   // word numbers: 61440 (code 80, "LFWL support required")
  VocabBlocks,    // vocabulary storage blocks: 100
  LemmaBlocks,    // lemma blocks: 100
  TopicBlocks,    // topic blocks: 8
  XrefBlocks,     // cross-reference blocks: 20
  ChunkEntries,   // text blocks in the one-block chunk table: 2046
  Count16,        // any count or block number stored in 16 bits: 65535
  EntryLength,    // a length-prefixed record or entry: 4095 bytes
};

struct LimitInfo {
  const char* what;  // named in the log line
  int64_t max;       // largest value allowed
  int32_t code;      // result of the build when it is exceeded
};

const LimitInfo& limitInfo(Limit limit);
// Ends the build through bldretn (module as given) when value exceeds the
// limit; otherwise returns.
void bldlimit(const char* module, Limit limit, int64_t value, XG& xg);
// value as a 16-bit field, after the Count16 check.
uint16_t bldcount16(const char* module, int64_t value, XG& xg);

}  // namespace qvx::bookidx
