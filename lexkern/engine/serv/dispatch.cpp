// NlpEngineDispatch: prepares the engine for one request and runs the
// sub-engine of its kind, catching the engine's fatal exit once.
#include "context/context.h"
#include "engine/aid/aid.h"
#include "engine/decomp/decomp.h"
#include "engine/engineint.h"
#include "engine/hyph/hyph.h"
#include "engine/kind14/kind14.h"
#include "engine/verify/verify.h"
#include "qvx/buildcmn/stage.h"
#include "serv.h"

namespace qvx::lex::engine {
namespace {

constexpr uint8_t kHighestKind = 16;

// Kind 11 answers through the engine state only.
void kind11(Engine& e, EngineRequest& rq) {
  NlpEngineKind11(e);
  rq.result1 = static_cast<int16_t>(e.bytesWritten);
}

// Kind 9 takes the handler's aid parameters in its own terms; the measures
// of single-dictionary mode stay in the engine state for the request's answer.
void kind9(Engine& e, EngineRequest& rq) {
  AidRequest a;
  a.mode = rq.mode;
  a.compPosition = static_cast<uint8_t>(rq.param1);
  a.single = rq.distanceFlag != 0;
  a.distanceLimit = rq.distance;
  a.measures = e.aidMeasures;
  e.aidMeasureCount = 0;
  NlpEngineAid(e, a);
  e.aidMeasureCount = a.measureCount;
  rq.result1 = static_cast<int16_t>(e.bytesWritten);
  rq.result2 = e.resultCount;
  rq.result3 = a.resultByte;
}

// Kind 16 answers the bytes used even when the area filled up.
void kind16(Engine& e, EngineRequest& rq) {
  try {
    NlpEngineDecomp(e, rq.param1 != 0);
  } catch (const StageExit&) {
    rq.result1 = static_cast<int16_t>(e.bytesWritten);
    throw;
  }
  rq.result1 = static_cast<int16_t>(e.bytesWritten);
}

struct KindRow {
  uint8_t kind;
  SubEngine run;
};

// The kinds that have an engine; every other kind (0-7, 12, 13, 15) is
// answered as a bad kind. One row adds an engine.
constexpr KindRow kEngines[] = {
    {8, NlpEngineVerify},
    {9, kind9},
    {10, NlpEngineHyphKind},
    {11, kind11},
    {14, NlpEngineKind14},
    {16, kind16},
};

SubEngine engineOfKind(uint8_t kind) {
  for (const KindRow& row : kEngines)
    if (row.kind == kind) return row.run;
  return NlpEngineBadKind;
}

// Nothing of the last request may steer this one: its flags, switches,
// matches and output position are reset.
void resetWork(Engine& e) {
  e.control = 0;
  e.switches = 0;
  e.element = 1;
  e.resultCount = 0;
  e.bytesWritten = 0;
  e.outCursor = e.output;
  e.outRemaining = e.outputSize;
  e.outWordLength = nullptr;
  e.matchCount = 0;
  e.alternativeCount = 0;
  e.foundFlag = 0;
  e.prefixLength = 0;
  e.wordChanged = 0;
  e.breakCount = 0;
  e.length = 0;
}

}  // namespace

void NlpEngineBadKind(Engine& e, EngineRequest&) { raise(e, kStatusBadKind); }

void NlpEngineDispatch(Engine& e, EngineRequest& rq) {
  try {
    if (e.kind >= 4 && e.kind != 7) NlpEnginePrepare(e);
    e.status = kStatusOk;
    rq.result1 = 0;
    rq.result2 = 0;
    rq.result3 = 0;
    rq.foundIndex = 0;
    resetWork(e);
    SubEngine run = e.kind > kHighestKind ? NlpEngineBadKind : engineOfKind(e.kind);
    if (e.ctx && e.ctx->ops->words.beforeSubEngine) e.ctx->ops->words.beforeSubEngine(e);
    run(e, rq);
  } catch (const StageExit& exit) {
    e.status = static_cast<uint16_t>(exit.code());
    return;
  }
  // With a limit, only a dictionary listed within it counts as where the
  // word was found.
  if (rq.resultLimit != 0)
    rq.result3 = rq.foundIndex == 0 || rq.foundIndex > rq.resultLimit || rq.foundIndex > e.dictCount
                     ? 0
                     : e.tokens[rq.foundIndex - 1];
}

}  // namespace qvx::lex::engine
