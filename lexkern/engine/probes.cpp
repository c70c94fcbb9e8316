// The developers' probes of the word engine (qvx/lexkern/probes.h): the
// matcher and the spelling aid on a context named by its handle.
#include "qvx/lexkern/probes.h"

#include <algorithm>

#include "aid/aid.h"
#include "context/context.h"
#include "engine.h"

namespace qvx::lex {

// The probe hands on the engine's match count and status untranslated, so a change to either
// side's constants has to stop the build here.
static_assert(kProbeMaxMatches == engine::kMaxMatchList);
static_assert(kProbeFound == engine::kStatusOk && kProbeNotFound == engine::kStatusNotFound);

// Returns false, leaving out untouched, only when the handle names no context; a bad token or word
// still returns true and shows in out.status.
bool NlpProbeMatch(LX_HNLPSERV handle, uint8_t token, const uint8_t* codes, size_t length, MatchProbe& out) {
  Context* ctx = findContext(handle);
  if (!ctx) return false;
  // With kSwCollect the match gathers the entries that equal the word's small form instead of
  // ending at the first hit, so count can exceed one.
  engine::MatchResult r = engine::matchWord(*ctx, token, codes, length, engine::kSwCollect);
  out.status = r.status;
  out.count = std::min<int>(r.count, kProbeMaxMatches);
  for (int i = 0; i < out.count; ++i) out.positions[i] = r.matches[i].position;
  return true;
}

// The probe carries values both ways: single, distanceLimit and measures go in, measureCount and
// bytesWritten come back.
uint16_t NlpProbeAid(LX_HNLPSERV handle, uint8_t token, LX_ELEMENT& element, uint8_t* output,
                     uint16_t outputSize, AidProbe& probe) {
  Context* ctx = findContext(handle);
  probe.bytesWritten = 0;
  if (!ctx) return LX_RC_UNEXPECTED;
  engine::AidRequest r;
  r.single = probe.single;
  r.distanceLimit = probe.distanceLimit;
  r.measures = probe.measures;
  uint16_t status = 0;
  uint16_t rc = engine::NlpRunAid(*ctx, element, &token, 1, output, outputSize, r, status);
  probe.measureCount = r.measureCount;
  probe.bytesWritten = engine::engineOf(*ctx).bytesWritten;
  return rc;
}

}  // namespace qvx::lex
