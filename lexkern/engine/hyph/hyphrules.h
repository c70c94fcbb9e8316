// Rule-based marking: the points of a word no dictionary gave, from the
// algorithmic hyphenation part of the first listed dictionary that has one.
#pragma once
#include "engine/engine.h"
#include "qvx/lexkern/hyphdata.h"
#include "rulereader.h"

namespace qvx::lex::engine::hyph {

// True (the points set in `m`) when the passes of a rule part ran.
bool markByRules(Engine& e, Marked& m);
// The same over a part at hand (a mis-tagged or damaged head gives false).
bool markWithPart(const RulePart& part, Marked& m);

}  // namespace qvx::lex::engine::hyph
