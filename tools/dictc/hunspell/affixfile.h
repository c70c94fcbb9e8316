// Reading an .aff file into the affix data that expansion needs.
#pragma once
#include <string>

#include "affixdata.h"
#include "qvx/hunspell/lemmas.h"

namespace qvx::hunspell {

// Counts affix classes, rules, endings and ignored directives into `counts`.
// Throws InputError for bad input.
AffixData readAffixFile(const std::string& path, Counts& counts);

}  // namespace qvx::hunspell
