// The engine's service handlers and the dispatcher that runs one engine
// request through the sub-engine of its kind.
#pragma once
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {
struct Context;
}

namespace qvx::lex::engine {

struct Engine;

// Engine statuses of the dispatcher and its sub-engines that the engine's
// core does not name.
inline constexpr uint16_t kStatusBadKind = 0x201;       // a kind without an engine (19)
inline constexpr uint16_t kStatusNoVerifyOption = 0x20A;  // neither verification option (86)
inline constexpr uint16_t kStatusNoMultiDict = 0x101;   // no multi-word dictionary took part (65)
inline constexpr uint16_t kStatusAttributeOff = 0x102;  // a multi-word entry with attribute 0 (62)

// The byte of the engine's 25-byte block that carries the article
// checker's state from one request to the next.
inline constexpr unsigned kContinuationByte = 24;

// What one request asks of the engine beyond the engine state: the kind's
// parameters and the results it answers. A handler fills one per request.
struct EngineRequest {
  uint8_t resultLimit = 0;  // not 0: result 3 becomes the token at this list position
  uint8_t mode = 0;         // kind 10: 1 algorithmic only, 2 preferred hyphens; kind 9: 1 automatic, 2 compound aid
  uint16_t param1 = 0;
  uint16_t param2 = 0;
  int16_t result1 = 0;      // bytes of the output area used
  uint16_t result2 = 0;     // units delivered (kind 9)
  uint8_t result3 = 0;      // the dictionary token the word was found in
  uint8_t foundIndex = 0;   // list position (from 1) of the dictionary that found the word
  // Verification options (kind 8).
  uint8_t spellVerify = 0;
  uint8_t articleCheck = 0;
  uint8_t textCont = 0;
  // Function 1024: the distance measure and whether it is asked for.
  uint16_t distance = 0;
  uint8_t distanceFlag = 0;
  // Kind 10: the least letters before and after a hyphen (below 2 act as 2).
  uint8_t minBefore = 0;
  uint8_t minAfter = 0;
};

// A sub-engine: answers in the engine state and the request; a fault
// leaves as qvx::StageExit carrying the engine status.
using SubEngine = void (*)(Engine&, EngineRequest&);

// Runs the request's kind; the engine status is in e.status afterwards. No
// engine fault leaves it.
void NlpEngineDispatch(Engine& e, EngineRequest& rq);
// A kind without an engine: status 0x201.
[[noreturn]] void NlpEngineBadKind(Engine& e, EngineRequest& rq);

}  // namespace qvx::lex::engine

namespace qvx::lex {

// The six handlers: each turns a request into an engine request of its kind
// and the engine's answers back into request members and a return code.
uint16_t NlpServVerify(LX_CB& cb, Context& ctx);   // function 1, kind 8
uint16_t NlpServAid(LX_CB& cb, Context& ctx);      // functions 2 and 1024, kind 9
uint16_t NlpServHyph(LX_CB& cb, Context& ctx);     // function 3, kind 10
uint16_t NlpServFunc4(LX_CB& cb, Context& ctx);    // function 4, kind 11
uint16_t NlpServDecomp(LX_CB& cb, Context& ctx);   // function 8, kind 16
uint16_t NlpServFunc26(LX_CB& cb, Context& ctx);   // function 26, kind 14

}  // namespace qvx::lex
