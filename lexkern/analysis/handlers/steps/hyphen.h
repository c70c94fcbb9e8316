// The hyphen join's pieces that the clitic step shares.
#pragma once
#include "analysis/handlers/walk/run.h"

namespace qvx::lex::hand {

// A hyphen token (either of the page's hyphen characters) of its own.
bool isHyphenToken(Frame& f, const TokenRecord* t);
// How a run joined by hyphens is described once joined: the joined word
// with its line-end hyphens kept or dropped (the verifier and function 4
// decide), and where the text after the last kept hyphen starts. A run
// without line ends, of any separator, is described the same way: no
// joined word, the text after its last separator.
JoinDescription describeHyphenRun(Frame& f, Run& run);

}  // namespace qvx::lex::hand
