// The rows of the Japanese dictionaries: the indexed dictionary (kind 6)
// and the word list read into a character tree (kind 7), opened at
// activation for the segmenter.
#include "context/context.h"
#include "dict/dict.h"
#include "dict/japanese/jadict.h"
#include "dict/japanese/jalookup.h"
#include "kinds.h"
#include "qvx/lexkern/status.h"
#include "rows.h"

namespace qvx::lex {
namespace {

// Both report the level and language they read for the reply, and the
// indexed dictionary its kind byte; the word list's kind is its row's.
template <typename Dict, uint16_t (*Open)(Context&, const char*, Dict*&, JaReport&), bool KindInFile>
uint16_t openJapanese(Context& ctx, DictRecord& r, bool, LoadAnswer& answer) {
  Dict* dict = nullptr;
  JaReport report;
  uint16_t rc = Open(ctx, r.path, dict, report);
  r.impl = dict;
  answer.kind = KindInFile ? report.kind : kindNumber(r.kind);
  answer.level = report.level;
  answer.language = report.language;
  return rc;
}

// A record without its control block is an internal fault, not a close.
constexpr uint32_t kFaultNoBlock = 837;

template <typename Dict, uint16_t (*Close)(Dict*&)>
uint16_t closeJapanese(Context& ctx, DictRecord& r) {
  auto* dict = static_cast<Dict*>(r.impl);
  if (!dict) {
    recordFault(ctx, kFaultNoBlock, "LXJACLOS");
    return kRcUnexpected;
  }
  uint16_t rc = Close(dict);
  r.impl = dict;
  return rc;
}

uint16_t lookUpJs(DictRecord& r, const JaText& text, size_t position, JaCandidates& out) {
  return r.impl ? NlpLookupJs(out, text, position, *static_cast<JsDict*>(r.impl)) : kRcTokenNotOpen;
}

uint16_t lookUpJu(DictRecord& r, const JaText& text, size_t position, JaCandidates& out) {
  return r.impl ? NlpLookupJu(text, position, out, *static_cast<const JuDict*>(r.impl)) : kRcTokenNotOpen;
}

bool tablesOfJs(const DictRecord& r, JaTables& tables) {
  if (!r.impl) return false;
  tables = jsTables(*static_cast<const JsDict*>(r.impl));
  return true;
}

}  // namespace

// Their own look-ups belong to the segmenter; the word matcher finds no
// word section in them. The indexed dictionary's words are gathered for a
// whole run, and it holds the category tables.
constinit const DictKindOps kJsKind = {
    .kind = DictKind::Js,
    .header = HeaderForm::Japanese,
    .loaderReply = true,
    .cached = true,
    .open = openJapanese<JsDict, NlpOpenJsDict, true>,
    .close = closeJapanese<JsDict, NlpCloseJsDict>,
    .lookup = engine::NlpEngineSearchSection,
    .jaLookup = lookUpJs,
    .jaSearch = JaSearch::Gathered,
    .jaTables = tablesOfJs,
};
// Its first line is a user word list's; its tree is asked at each position.
constinit const DictKindOps kJuKind = {
    .kind = DictKind::Ju,
    .wordList = true,
    .loaderReply = true,
    .cached = true,
    .open = openJapanese<JuDict, NlpOpenJuDict, false>,
    .close = closeJapanese<JuDict, NlpCloseJuDict>,
    .lookup = engine::NlpEngineSearchSection,
    .jaLookup = lookUpJu,
    .jaSearch = JaSearch::AtPosition,
};

}  // namespace qvx::lex
