// The language handler of Japanese (10564): the run's work text, the
// segments one after the other, each with the dictionary candidates it
// reaches, and the tokens cut to the words of each segment as it comes.
#include <algorithm>
#include <new>

#include "context/engineservices.h"
#include "analysis/state.h"
#include "context/context.h"
#include "japanese.h"
#include "qvx/lexkern/status.h"
#include "segmenter.h"

namespace qvx::lex {
namespace {

constexpr uint16_t kRcNoFirst = 17;
constexpr uint16_t kRcNoLast = 23;
constexpr uint16_t kRcNoTables = 62;
constexpr uint16_t kRcListEnd = 45;
constexpr uint32_t kFaultShortSegment = 1097;
constexpr const char* kModule = "LXJPNSEG";

// The PC pages the segmenter reads as they stand.
bool pcPage(uint16_t page) { return page == 932 || page == 942; }
// The host pages whose double-byte text is converted to the PC page first.
bool hostPage(uint16_t page) { return page == 930 || page == 931 || page == 939; }

// The last indexed dictionary of the request provides the category tables.
uint16_t findTables(ja::Run& run) {
  bool found = false;
  for (uint16_t i = 0; i < run.dictCount; ++i) {
    JaDictUse use;
    if (run.engine.jaDictUse(run.ctx, run.dictTokens[i], use) != kRcOk) return kRcTokenNotOpen;
    JaTables t;
    if (use.search == JaSearchTime::Gathered && run.engine.jaTables(run.ctx, run.dictTokens[i], t)) {
      run.tables = t;
      found = true;
    }
  }
  return found ? kRcOk : kRcNoTables;
}

// The segment at `at`, the candidates it can reach gathered first: the
// run is segmented and looked up only as far as the tokens it cuts, so a
// unit that the token pool ends early leaves the rest to the next call
// untouched, instead of each call working through the whole rest.
uint16_t nextSegment(ja::Run& run, uint32_t at, ja::Segment& s) {
  uint16_t rc = ja::gatherCandidates(run, std::min<size_t>(run.work.bytes.size(), at + ja::kMaxOffsets));
  if (rc == kRcOk) rc = ja::chooseSegment(run, at, s);
  if (rc != kRcOk) return rc;
  if (s.length < 1) {
    if (!run.fault) run.fault = kFaultShortSegment;
    return kRcUnexpected;
  }
  return kRcOk;
}

uint16_t handle(Context& ctx, tok::TokenRecord*& first, tok::TokenRecord*& last, uint16_t dictCount,
                const uint8_t* dictTokens, uint32_t& fault) {
  const EngineServices& engine = ctx.ops->engine;
  const uint16_t page = engine.codePage(ctx);
  if (!pcPage(page) && !hostPage(page)) return kRcCodePage;
  ja::Run run{ctx, engine, dictTokens, dictCount, {}, {}, {}, 0, hostPage(page)};
  uint16_t rc = findTables(run);
  if (rc != kRcOk) return rc;
  if (!first) return kRcNoFirst;
  if (!last) return kRcNoLast;
  if ((rc = ja::buildWorkText(run, first, last)) != kRcOk) return rc;
  rc = ja::applySegments(run, nextSegment, first, last);
  fault = run.fault;
  return rc == kRcListEnd ? kRcOk : rc;
}

}  // namespace

uint16_t NlpJapaneseHandler(Context& ctx, tok::TokenRecord*& first, tok::TokenRecord*& last,
                            uint16_t dictCount, const uint8_t* dictTokens) {
  try {
    uint32_t fault = 0;
    uint16_t rc = handle(ctx, first, last, dictCount, dictTokens, fault);
    if (rc == kRcUnexpected && fault) recordFault(ctx, fault, kModule);
    return rc;
  } catch (const std::bad_alloc&) {
    return kRcNoMemory;
  }
}

}  // namespace qvx::lex
