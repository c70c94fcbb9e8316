// The services tables through which the library's subsystems answer the
// request entry. Each subsystem defines its own table (with designated
// initializers, in its own folder); the entry knows only their shapes.
#pragma once
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

struct Context;
struct KoResult;

using RequestHandler = uint16_t (*)(LX_CB&, Context&);

// Text analysis: the tokenizer and the analysis pipeline (functions 1 and
// 26 with element format 0, 256-259, 768 and 769).
struct AnalysisServices {
  uint16_t (*setTokLanguage)(Context& ctx, uint16_t language);  // 22 when unbound
  RequestHandler tokenizeElements;
  // Functions 257-259: answers the code, the first token (or null) and more.
  uint16_t (*tokenize)(LX_CB& cb, Context& ctx, void*& firstToken, bool& more);
  LX_HTOKEN (*tokenHandle)(void* token, Context& ctx);
  RequestHandler analyseText;
  // The context's text-analysis state: made at context start (73 or a
  // code), freed with everything text analysis holds at context end.
  uint16_t (*startTextAnalysis)(Context& ctx);
  void (*freeTextAnalysis)(Context& ctx);
  void (*setMixedMode)(Context& ctx, uint32_t value);
  // Function 17's Korean path: one word in the Johab code through the
  // Korean analyser, on the context's result record.
  uint16_t (*koreanAnalyse)(Context& ctx, const uint8_t* tokens, uint16_t tokenCount,
                            const unsigned char* word, size_t length, const KoResult*& result);
};

// The word engine's service handlers and the term look-up.
struct WordServices {
  RequestHandler verify;      // 1
  RequestHandler aid;         // 2 and 1024
  RequestHandler hyphenate;   // 3
  RequestHandler func4;       // 4
  RequestHandler termLookup;  // 5
  RequestHandler decompose;   // 8
  RequestHandler func26;      // 26
  // The per-dictionary values the aid engine left, copied into lx_uint.
  int (*aidValues)(Context&, uint16_t* values, int max);
};

// The dictionary services: activation and the user dictionaries.
struct DictServices {
  RequestHandler activate;        // 9
  RequestHandler deactivate;      // 10
  RequestHandler createUserDict;  // 11
  RequestHandler addWords;        // 13
  RequestHandler alias;           // 20
  RequestHandler deleteWords;     // 21
  RequestHandler readUserDict;    // 22
  RequestHandler saveUserDict;    // 23
  RequestHandler lookupWords;     // 24
  // Deactivates dictionary slot `slot` (0-19) at context end; 73 or a code.
  uint16_t (*deactivateSlot)(Context&, int slot);
  // The built-in dictionary table answered by function 512 and its rows.
  const void* (*dictionaryTable)(uint8_t& rows);
};

// The morphology services.
struct MorphServices {
  RequestHandler analyse;   // 17
  RequestHandler generate;  // 18
  RequestHandler both;      // 25
};

// The subsystems' own tables (dict/services.cpp, morph/driver/services.cpp,
// engine/serv/handlers.cpp, analysis/services.cpp).
extern const AnalysisServices kAnalysisServices;
extern const DictServices kDictServices;
extern const MorphServices kMorphServices;
extern const WordServices kWordServices;  // engine/serv/handlers.cpp

// The "not available" answers a table member may take.
uint16_t serviceNotAvailable(LX_CB&, Context&);

// The tables in force; tests replace members and put them back with
// resetServices().
AnalysisServices& analysisServices();
WordServices& wordServices();
DictServices& dictServices();
MorphServices& morphServices();
void resetServices();

}  // namespace qvx::lex
