// Steps not built yet: each has nothing to do.
#include "steps.h"

namespace qvx::lex::hand {
uint16_t stepContraction(Frame&) { return kNothing; }
uint16_t stepApostropheS(Frame&) { return kNothing; }
uint16_t stepSlash(Frame&) { return kNothing; }
uint16_t stepSignJoin(Frame&) { return kNothing; }
uint16_t stepOrdinal(Frame&) { return kNothing; }
uint16_t stepDigitGroups(Frame&) { return kNothing; }
uint16_t stepPattern2(Frame&) { return kNothing; }
uint16_t stepPattern3(Frame&) { return kNothing; }
uint16_t stepPattern4(Frame&) { return kNothing; }
}  // namespace qvx::lex::hand
