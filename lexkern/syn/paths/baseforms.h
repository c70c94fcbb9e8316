// The base forms of a word in one dictionary, through the morphology
// search, into the work area's fixed slots.
#pragma once
#include <cstdint>

#include "syn/request/workarea.h"

namespace qvx::lex {
struct Context;
struct DictRecord;
struct MorphHit;
}  // namespace qvx::lex

namespace qvx::lex::syn {

// The distinct base forms (by word number) of the entry the search found;
// more than the slots hold are left out. Always 73: a dictionary without
// lemma records gives none.
uint16_t collectBaseForms(const DictRecord& r, const MorphHit& hit, WorkArea& wa);

}  // namespace qvx::lex::syn
