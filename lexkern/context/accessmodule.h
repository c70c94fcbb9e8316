// Binding the outside dictionary access module to a context.
#pragma once
#include <cstdint>
#include <string>

#include "context.h"
#include "qvx/lxqdamn.h"

namespace qvx::lex {

// The module's entries in binding order.
enum DamEntry : int {
  kDamInit, kDamTerm, kDamBuild, kDamOpen, kDamClose, kDamFndTerm, kDamNxtPrv,
  kDamInsEntry, kDamUpdEntry, kDamDelEntry, kDamRetEntry, kDamCompTerms, kDamFlush, kDamValidate
};

// Binds the module from the folder of the context's table (beside the
// library unless the table names one): 73 bound and initialised; 40 no
// module or an entry missing; 60 no memory;
// 86 its initialisation failed (first fault 2016).
uint16_t loadAccessModule(Context& ctx);
// Ends the module's work with the context and unloads it.
void unloadAccessModule(AccessModule& dam);

// An entry of a bound module by the type it is called through.
template <typename Fn>
Fn damEntry(const AccessModule& dam, DamEntry entry) {
  return reinterpret_cast<Fn>(dam.entries[entry]);
}

}  // namespace qvx::lex
