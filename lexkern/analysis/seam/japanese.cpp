// The real engine's rows for the Japanese segmenter: the code page, the
// context's dictionaries of the request and their look-ups, as the rows of
// their kinds define them.
#include "context/context.h"
#include "dict/dict.h"
#include "dict/japanese/jalookup.h"
#include "context/engineservices.h"
#include "japanese.h"
#include "qvx/lexkern/status.h"
#include "text/codepage.h"

namespace qvx::lex::seam {
namespace {

// Tokens count from 1, so token 1 reads slot 0; the range test must come before the indexing. Null
// stands for a token out of range or a slot not active.
DictRecord* activeRecord(Context& ctx, uint8_t token) {
  if (token < 1 || token > kDictSlots || !ctx.dicts[token - 1].active) return nullptr;
  return static_cast<DictRecord*>(ctx.dicts[token - 1].dictionary);
}

JaSearchTime searchTime(JaSearch search) {
  switch (search) {
    case JaSearch::Gathered: return JaSearchTime::Gathered;
    case JaSearch::AtPosition: return JaSearchTime::AtPosition;
    case JaSearch::None: break;
  }
  // Reached by None and by a value outside the enumeration, so both mean no search.
  return JaSearchTime::None;
}

}  // namespace

// 0 when no page is selected.
uint16_t codePage(Context& ctx) { return ctx.currentPage ? static_cast<uint16_t>(ctx.currentPage->number) : 0; }

uint16_t jaDictUse(Context& ctx, uint8_t token, JaDictUse& use) {
  const DictRecord* r = activeRecord(ctx, token);
  if (!r) return kRcTokenNotOpen;
  // Cleared first, so a record without ops still reports its language, with no search and not
  // general.
  use = {};
  if (r->ops) use = {searchTime(r->ops->jaSearch), r->ops->general, 0};
  use.language = r->language;
  return kRcOk;
}

bool jaTables(Context& ctx, uint8_t token, JaTables& tables) {
  const DictRecord* r = activeRecord(ctx, token);
  // The chain stops at the first null, leaving `tables` untouched.
  return r && r->ops && r->ops->jaTables && r->ops->jaTables(*r, tables);
}

uint16_t jaLookup(Context& ctx, uint8_t token, const JaText& text, size_t position, JaCandidates& out) {
  DictRecord* r = activeRecord(ctx, token);
  if (!r || !r->impl) return kRcTokenNotOpen;
  // A kind without this look-up answers OK and adds nothing to `out`; it is not a failure.
  return r->ops && r->ops->jaLookup ? r->ops->jaLookup(*r, text, position, out) : kRcOk;
}

}  // namespace qvx::lex::seam
