// The fixed limits of the book file layout, checked in one place.
#include "booklimits.h"

#include <cinttypes>

namespace qvx::bookidx {

namespace {
const LimitInfo kLimits[] = {
    {"vocabulary entries", kMaxVocabulary, BLDX_VOCABULARY},
    {"vocabulary blocks", kVocabBlocks, BLDX_LIMIT},
    {"lemma blocks", kLemmaBlocks, BLDX_LIMIT},
    {"topic blocks", kTopicBlocks, BLDX_LIMIT},
    {"cross-reference blocks", kXrefBlocks, BLDX_LIMIT},
    // one 4096-byte block of 16-bit entries; entries 0 and 1 are the count
    // and a 0, the rest one per text block
    {"chunk table entries", book::kBlockSize / 2 - 2, BLDX_LIMIT},
    {"16-bit count", 0xFFFF, BLDX_LIMIT},
    {"entry length", book::kMaxPrefixedLength, BLDX_LIMIT},
};
// The exit of a value past its limit, apart from the check: the check runs
// for every new word and block, and this message's strings would cost it a
// frame of their own each time.
[[noreturn, gnu::noinline, gnu::cold]] void exceeded(const char* module, Limit limit,
                                                     int64_t value, XG& xg) {
  const LimitInfo& info = kLimits[static_cast<int>(limit)];
  if (limit == Limit::VocabEntries) bldretn(module, "LFWL support required", info.code, xg);
  bldretn(module,
          bldfmt("Book file limit exceeded: %s (%" PRId64 ", at most %" PRId64 ")", info.what,
                 value, info.max),
          info.code, xg);
}
}  // namespace

const LimitInfo& limitInfo(Limit limit) { return kLimits[static_cast<int>(limit)]; }

void bldlimit(const char* module, Limit limit, int64_t value, XG& xg) {
  const LimitInfo& info = limitInfo(limit);
  if (value >= 0 && value <= info.max) return;
  exceeded(module, limit, value, xg);
}

uint16_t bldcount16(const char* module, int64_t value, XG& xg) {
  bldlimit(module, Limit::Count16, value, xg);
  return static_cast<uint16_t>(value);
}

}  // namespace qvx::bookidx
