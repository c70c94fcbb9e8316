// The six engine service handlers: the checks before the engine, the engine
// request of each function and the answers taken back from it.
#include <algorithm>

#include "context/context.h"
#include "engine/engine.h"
#include "engine/hyph/hyph.h"
#include "context/rows.h"
#include "qvx/lexkern/status.h"
#include "serv.h"

namespace qvx::lex {
namespace {

using engine::Engine;
using engine::EngineRequest;

constexpr char kServModule[] = "LXSERV";
constexpr uint8_t kTypeText = 1;
constexpr uint16_t kFunctionDistance = 1024;

// What differs between the handlers, one row each.
struct HandlerRow {
  uint8_t kind;
  bool needsOutput;  // no reply area or size 0 answers 69
  bool typeBefore;   // each element's lx_type := 0 before the run
  bool typeAfter;    // each element's lx_type := 1 after it
  bool mapElements;  // each element's lx_rc mapped after it
  uint32_t fault;    // the first fault recorded for an answer of 86
  void (*setUp)(const LX_CB&, Context&, EngineRequest&);
  // The request members the run fills; may change the answer.
  uint16_t (*after)(LX_CB&, Context&, const Engine&, const EngineRequest&, uint16_t rc);
};

void setUpVerify(const LX_CB& cb, Context& ctx, EngineRequest& rq) {
  rq.spellVerify = cb.lx_spell_ver_f;
  rq.articleCheck = cb.lx_art_checker_f;
  rq.textCont = cb.lx_txt_cont_f;
  rq.mode = 0;
  if (rq.articleCheck) ctx.engine.block[engine::kContinuationByte] = ctx.textCont;
}
uint16_t afterVerify(LX_CB& cb, Context& ctx, const Engine&, const EngineRequest&, uint16_t rc) {
  if (cb.lx_art_checker_f) ctx.textCont = ctx.engine.block[engine::kContinuationByte];
  return rc;
}

void setUpAid(const LX_CB& cb, Context&, EngineRequest& rq) {
  if (cb.lx_comp_aid_f) {
    rq.mode = cb.lx_auto_aid_f ? 1 : 2;
    if (!cb.lx_auto_aid_f) rq.param1 = cb.lx_comp_position;
  }
  rq.distanceFlag = cb.lx_func_code == kFunctionDistance ? 1 : 0;
  rq.distance = rq.distanceFlag ? cb.lx_distance_meas : 0;
}
uint16_t afterAid(LX_CB& cb, Context&, const Engine& e, const EngineRequest& rq, uint16_t rc) {
  cb.lx_reply_used = static_cast<LX_UINT>(std::max<int16_t>(rq.result1, 0));
  cb.lx_delivered_out_units = rq.result2;
  cb.lx_dict_found_in = rq.result3;
  // A word that is not right, or has no aid, still answers as a success.
  return e.status == 1 || e.status == engine::kStatusNotFound ? kRcOk : rc;
}

void setUpHyph(const LX_CB& cb, Context&, EngineRequest& rq) {
  rq.param1 = cb.lx_chars_left;
  rq.param2 = cb.lx_pref_range;
  rq.mode = static_cast<uint8_t>((cb.lx_pref_hyphen_f ? 2 : 0) | (cb.lx_alg_only_f ? 1 : 0));
}
uint16_t afterHyph(LX_CB& cb, Context&, const Engine&, const EngineRequest& rq, uint16_t rc) {
  cb.lx_reply_used = static_cast<LX_UINT>(std::max<int16_t>(rq.result1, 0));
  cb.lx_dict_found_in = rq.result3;
  return rc;
}

void setUpNothing(const LX_CB&, Context&, EngineRequest&) {}
uint16_t afterOutput(LX_CB& cb, Context&, const Engine&, const EngineRequest& rq, uint16_t rc) {
  cb.lx_reply_used = static_cast<LX_UINT>(std::max<int16_t>(rq.result1, 0));
  return rc;
}
uint16_t afterNothing(LX_CB&, Context&, const Engine&, const EngineRequest&, uint16_t rc) { return rc; }

void setUpDecomp(const LX_CB& cb, Context&, EngineRequest& rq) { rq.param1 = cb.lx_decompnd_further_f ? 0 : 1; }

constexpr HandlerRow kVerify = {8, false, true, true, true, 571, setUpVerify, afterVerify};
constexpr HandlerRow kAid = {9, true, true, false, true, 729, setUpAid, afterAid};
constexpr HandlerRow kHyph = {10, true, false, false, false, 431, setUpHyph, afterHyph};
constexpr HandlerRow kFunc4 = {11, true, false, false, false, 321, setUpNothing, afterOutput};
constexpr HandlerRow kDecomp = {16, true, false, false, true, 853, setUpDecomp, afterOutput};
constexpr HandlerRow kFunc26 = {14, false, true, true, true, 937, setUpNothing, afterNothing};

uint16_t serve(const HandlerRow& row, LX_CB& cb, Context& ctx) {
  if (row.needsOutput && (!cb.lx_reply_p || cb.lx_reply_size == 0)) return kRcNoReplyArea;
  if (cb.lx_elements_ct == 0 || !cb.lx_elements_p) return kRcNoElements;
  LX_ELEMENT* elements = cb.lx_elements_p;
  uint16_t count = cb.lx_elements_ct;
  // What a caller left in an element is no engine status to be mapped.
  for (uint16_t i = 0; i < count; ++i) {
    if (row.typeBefore) elements[i].lx_type = 0;
    if (row.mapElements) elements[i].lx_rc = 0;
  }
  uint8_t* output = row.needsOutput ? static_cast<uint8_t*>(cb.lx_reply_p) : nullptr;
  auto outputSize = static_cast<uint16_t>(row.needsOutput ? std::min<LX_UINT>(cb.lx_reply_size, 0xFFFF) : 0);
  auto tokens = static_cast<uint8_t>(std::min<LX_USHORT>(cb.lx_dict_tkns_ct, LX_MAX_DICT_TKNS));
  Engine& e = engine::NlpEngineSetup(row.kind, elements, count, output, outputSize, tokens, cb.lx_dict_tkns, ctx);
  EngineRequest rq;
  row.setUp(cb, ctx, rq);
  engine::NlpEngineDispatch(e, rq);
  uint16_t rc = row.after(cb, ctx, e, rq, NlpMapEngineStatus(e.status));
  for (uint16_t i = 0; i < count; ++i) {
    if (row.typeAfter) elements[i].lx_type = kTypeText;
    if (row.mapElements) elements[i].lx_rc = NlpMapEngineStatus(elements[i].lx_rc);
  }
  if (rc == kRcUnexpected) recordFault(ctx, row.fault, kServModule);  // kept only when it is the first
  return rc;
}

// The measures of the last single-dictionary aid, for lx_uint.
int aidMeasures(Context& ctx, uint16_t* values, int max) {
  const Engine& e = engine::engineOf(ctx);
  int n = std::min<int>(e.aidMeasureCount, max);
  std::copy(e.aidMeasures, e.aidMeasures + n, values);
  return n;
}

}  // namespace

uint16_t NlpServVerify(LX_CB& cb, Context& ctx) { return serve(kVerify, cb, ctx); }
uint16_t NlpServAid(LX_CB& cb, Context& ctx) { return serve(kAid, cb, ctx); }
uint16_t NlpServHyph(LX_CB& cb, Context& ctx) { return serve(kHyph, cb, ctx); }
uint16_t NlpServFunc4(LX_CB& cb, Context& ctx) { return serve(kFunc4, cb, ctx); }
uint16_t NlpServDecomp(LX_CB& cb, Context& ctx) { return serve(kDecomp, cb, ctx); }
uint16_t NlpServFunc26(LX_CB& cb, Context& ctx) { return serve(kFunc26, cb, ctx); }

// The engine's services table.
const WordServices kWordServices = {
    .verify = NlpServVerify,
    .aid = NlpServAid,
    .hyphenate = NlpServHyph,
    .func4 = NlpServFunc4,
    .decompose = NlpServDecomp,
    .func26 = NlpServFunc26,
    .aidValues = aidMeasures,
    .beforeSubEngine = nullptr,
    .hyphDecompose = engine::hyphDecompose,
};

}  // namespace qvx::lex
