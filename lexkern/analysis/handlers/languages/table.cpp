// The language handler table: each row's language id and handler, and the
// dispatcher that runs the row's handler and the default classification
// over a unit.
#include "analysis/state.h"
#include "context/context.h"
#include "analysis/handlers/handlers.h"
#include "analysis/handlers/steps/steps.h"
#include "analysis/handlers/walk/walk.h"

namespace qvx::lex {

namespace hand {

uint16_t handlerPlain(Frame& f);
uint16_t handlerNordic(Frame& f);
uint16_t handlerPortuguese(Frame& f);
uint16_t handlerFrench(Frame& f);
uint16_t handlerCatalan(Frame& f);
uint16_t handlerDanish(Frame& f);
uint16_t handlerDutch(Frame& f);
uint16_t handlerFinnish(Frame& f);
uint16_t handlerGerman(Frame& f);
uint16_t handlerIcelandic(Frame& f);
uint16_t handlerItalian(Frame& f);
uint16_t handlerSpanish(Frame& f);
uint16_t handlerSwedish(Frame& f);
uint16_t handlerBritish(Frame& f);
uint16_t handlerAmerican(Frame& f);
uint16_t handlerNone(Frame& f);

namespace {

struct Row {
  uint16_t language;
  Handler handler;
};

// In table order; the last row (id 32) ends the table.
constexpr Row kRows[kHandlerRows] = {
    {2168, handlerPlain},       {14122, handlerNordic},    {14134, handlerNordic},
    {16072, handlerPortuguese}, {7013, handlerFrench},     {3820, handlerCatalan},
    {4714, handlerDanish},      {14034, handlerDutch},     {6754, handlerFinnish},
    {4841, handlerGerman},      {5942, handlerNone},       {8422, handlerNone},
    {9752, handlerIcelandic},   {9771, handlerItalian},    {7011, handlerFrench},
    {16077, handlerPortuguese}, {17919, handlerNone},      {19621, handlerNone},
    {6156, handlerSpanish},     {18835, handlerSwedish},   {4839, handlerGerman},
    {5991, handlerBritish},     {5997, handlerBritish},    {6011, handlerAmerican},
    {32, handlerNone}};

// One walk over the unit calling `visit` on each text token; the visit may
// replace the token it was given (joins and splits), and the walk goes on
// after the replacement. Stops at the first answer other than 73 or 74.
template <typename Visit>
uint16_t walkUnit(Frame& f, Visit visit) {
  tok::TokenRecord* at = f.first;
  for (uint32_t steps = 0; at && steps < tok::kMaxWalk; ++steps) {
    if (at->type == tok::kTypeText) {
      f.current = at;
      uint16_t rc = visit(at);
      if (rc != kChanged && rc != kNothing) return rc;
      at = f.current;
    }
    tok::TokenRecord* next = nullptr;
    if (NlpWalkTokens(f.ctx, f.last, tok::NlpNextTokenOf, at, 0, next) != kChanged) break;
    at = next;
  }
  return kNothing;
}

}  // namespace

Handler handlerOfRow(uint32_t row) { return kRows[row < kHandlerRows ? row : kEndHandlerRow].handler; }
uint16_t languageOfRow(uint32_t row) {
  return kRows[row < kHandlerRows ? row : kEndHandlerRow].language;
}

}  // namespace hand

uint32_t NlpHandlerRowOf(uint16_t languageId) {
  for (uint32_t row = 0; row < kEndHandlerRow; ++row)
    if (hand::kRows[row].language == languageId) return row;
  return kEndHandlerRow;
}

uint16_t NlpHandleLanguage(Context& ctx, tok::TokenRecord*& first, tok::TokenRecord*& last,
                           uint16_t dictCount, const uint8_t* dictTokens) {
  using namespace hand;
  uint32_t row = ctx.analysis ? ctx.analysis->language.handlerRow : kEndHandlerRow;
  Handler handler = handlerOfRow(row);
  // A language without steps of its own answers 64 from its handler, which
  // counts as done: its words still get the default classification.
  bool nothingAtAll = false;
  if (!first || !last) return handler == handlerNone ? kNothingAtAll : kChanged;
  const EngineServices& engine = ctx.ops->engine;
  Frame f{ctx,     first,  first, last, row, languageOfRow(row), handler, engine.byteClasses(ctx),
          engine.charCodes(ctx), dictCount, dictTokens};
  uint16_t rc = walkUnit(f, [&](tok::TokenRecord*) {
    uint16_t answer = f.handler(f);
    if (answer != kNothingAtAll) return answer;
    nothingAtAll = true;
    return kChanged;
  });
  if (rc != kNothing) return rc;
  rc = walkUnit(f, [&](tok::TokenRecord* t) { return NlpClassifyToken(ctx, t, f.classes); });
  if (rc != kNothing) return rc;
  return nothingAtAll ? kNothingAtAll : kChanged;
}

}  // namespace qvx::lex
