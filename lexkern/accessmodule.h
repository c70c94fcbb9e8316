// Binding the outside dictionary access module to a context.
#pragma once
#include <cstdint>

#include "context.h"

namespace qvx::lex {

// 73 bound and initialised; 40 no module or an entry missing; 60 no memory;
// 86 its initialisation failed (first fault 2016).
uint16_t loadAccessModule(Context& ctx);
// Ends the module's work with the context and unloads it.
void unloadAccessModule(AccessModule& dam);

}  // namespace qvx::lex
