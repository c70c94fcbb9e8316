// The real engine's rows for the Japanese segmenter: the code page, the
// context's dictionaries of the request and their look-ups.
#include "context/context.h"
#include "dict/dict.h"
#include "dict/japanese/jalookup.h"
#include "japanese.h"
#include "morph/doublebyte/lookup.h"
#include "qvx/lexkern/status.h"
#include "text/codepage.h"

namespace qvx::lex::seam {
namespace {

DictRecord* activeRecord(Context& ctx, uint8_t token) {
  if (token < 1 || token > kDictSlots || !ctx.dicts[token - 1].active) return nullptr;
  return static_cast<DictRecord*>(ctx.dicts[token - 1].dictionary);
}

}  // namespace

uint16_t codePage(Context& ctx) { return ctx.currentPage ? static_cast<uint16_t>(ctx.currentPage->number) : 0; }

uint16_t dictKind(Context& ctx, uint8_t token, uint8_t& kind, uint16_t& language) {
  const DictRecord* r = activeRecord(ctx, token);
  if (!r) return kRcTokenNotOpen;
  kind = kindNumber(r->kind);
  language = r->language;
  return kRcOk;
}

bool jaTables(Context& ctx, uint8_t token, JaTables& tables) {
  const DictRecord* r = activeRecord(ctx, token);
  if (!r || r->kind != DictKind::Js || !r->impl) return false;
  tables = jsTables(*static_cast<const JsDict*>(r->impl));
  return true;
}

uint16_t jaLookup(Context& ctx, uint8_t token, const JaText& text, size_t position, JaCandidates& out) {
  DictRecord* r = activeRecord(ctx, token);
  if (!r || !r->impl) return kRcTokenNotOpen;
  if (r->kind == DictKind::Js) return NlpLookupJs(out, text, position, *static_cast<JsDict*>(r->impl));
  if (r->kind == DictKind::Ju) return NlpLookupJu(text, position, out, *static_cast<const JuDict*>(r->impl));
  return kRcOk;
}

}  // namespace qvx::lex::seam
