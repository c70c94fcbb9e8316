// Rule-based marking over the algorithmic hyphenation part.
#include "hyphrules.h"

namespace qvx::lex::engine::hyph {

bool markByRules(Engine&, Marked&) { return false; }

}  // namespace qvx::lex::engine::hyph
