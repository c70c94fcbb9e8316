// The context's text-analysis state: what text analysis keeps for one
// context, behind the context record's one opaque member.
#pragma once

#include "ko/korean.h"
#include "language.h"
#include "context/engineservices.h"
#include "tokenizer/tokstate.h"

namespace qvx::lex {

struct Context;
namespace pipe {
struct AnalysisContext;
}

struct TextAnalysis {
  LookupList lookups;     // the context's look-up list, refilled by each look-up
  LookupHit hitStore[kMaxLookupHits];
  TokLanguage language;   // the tokenizer's language set-up
  TokState tokenizer;     // the tokenizer between calls of a request
  pipe::AnalysisContext* pipeline;  // functions 768 and 769 between requests
  KoResult korean;        // the Korean analyser's result record (function 17)
};

// Made at context start: 73, or 60 when memory is short.
uint16_t NlpStartTextAnalysis(Context& ctx);
// Frees everything text analysis holds for the context (context end).
void NlpFreeTextAnalysis(Context& ctx);
// The context's look-up list, emptied (null without a state).
LookupList* lookupListOf(Context& ctx);
// The Korean analyser on the context's own result record, as the
// morphology driver calls it (mode 1, depth 3): the analyser's code and the
// record (null without a state: 60).
uint16_t NlpKoAnalyseForMorph(Context& ctx, const uint8_t* tokens, uint16_t tokenCount,
                              const unsigned char* word, size_t length, const KoResult*& result);

}  // namespace qvx::lex
