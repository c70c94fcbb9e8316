// Operands of link and citation records, and the long descriptions they
// name.
#pragma once
#include <string>

#include "attrib.h"
#include "registries.h"

namespace qvx::conv {

// Appends the operands of a link to the long description that select names.
// An undefined description writes -5128, a description naming an undefined
// document description 5130; both end the conversion.
void StartLTag(std::string& out, const SelectNode& select, ConverterState& state);
// Appends the operands of a citation of the document description select
// names (empty fields when there is none).
void StartCitTag(std::string& out, const SelectNode& select, const ConverterState& state);
// Registers the long description of an LDESC tag; without "OBJTYPE=" writes
// -5134 and ends the conversion.
void StartLDescTag(const char* line, const AttribLists& lists, ConverterState& state);

}  // namespace qvx::conv
