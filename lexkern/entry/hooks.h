// The services that text analysis and the dictionary and word engines
// provide to the request interface, reached through tables of hooks. Until
// their subsystems fill them, every entry answers "not available".
#pragma once
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

struct Context;

struct TextAnalysisHooks {
  uint16_t (*setTokLanguage)(Context& ctx, uint16_t language);  // 22 when unbound
  uint16_t (*tokenizeElements)(LX_CB& cb, Context& ctx);
  // Functions 257-259: answers the code, the first token (or null) and more.
  uint16_t (*tokenize)(LX_CB& cb, Context& ctx, void*& firstToken, bool& more);
  LX_HTOKEN (*tokenHandle)(void* token, Context& ctx);
  uint16_t (*analyseText)(LX_CB& cb, Context& ctx);
  void (*freeTokLanguage)(Context& ctx, int flag);
  void (*freeAnalysis)(void* analysis);
  void (*setMixedMode)(Context& ctx, uint32_t value);
};

// Handlers of the request functions that the dictionary, user-dictionary,
// morphology, term and engine services provide.
struct EngineServices {
  uint16_t (*verify)(LX_CB&, Context&);          // 1
  uint16_t (*aid)(LX_CB&, Context&);             // 2 and 1024
  uint16_t (*hyphenate)(LX_CB&, Context&);       // 3
  uint16_t (*func4)(LX_CB&, Context&);           // 4
  uint16_t (*termLookup)(LX_CB&, Context&);      // 5
  uint16_t (*decompose)(LX_CB&, Context&);       // 8
  uint16_t (*activate)(LX_CB&, Context&);        // 9
  uint16_t (*deactivate)(LX_CB&, Context&);      // 10
  uint16_t (*createUserDict)(LX_CB&, Context&);  // 11
  uint16_t (*addWords)(LX_CB&, Context&);        // 13
  uint16_t (*morphAnalyse)(LX_CB&, Context&);    // 17
  uint16_t (*morphGenerate)(LX_CB&, Context&);   // 18
  uint16_t (*alias)(LX_CB&, Context&);           // 20
  uint16_t (*deleteWords)(LX_CB&, Context&);     // 21
  uint16_t (*readUserDict)(LX_CB&, Context&);    // 22
  uint16_t (*saveUserDict)(LX_CB&, Context&);    // 23
  uint16_t (*lookupWords)(LX_CB&, Context&);     // 24
  uint16_t (*morphBoth)(LX_CB&, Context&);       // 25
  uint16_t (*func26)(LX_CB&, Context&);          // 26
  // Deactivates dictionary slot `slot` (0-19) at context end; 73 or a code.
  uint16_t (*deactivateSlot)(Context&, int slot);
  // The per-dictionary values the aid engine left, copied into lx_uint.
  int (*aidValues)(Context&, uint16_t* values, int max);
  // The built-in dictionary table answered by function 512 and its rows.
  const void* (*dictionaryTable)(uint8_t& rows);
};

TextAnalysisHooks& textAnalysisHooks();
EngineServices& engineServices();
// Puts every hook back to "not available" (tests).
void resetHooks();

}  // namespace qvx::lex
