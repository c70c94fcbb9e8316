// The second look-up step of multi-word look-up: a run that a section does
// not hold is searched again as the letter rewrites of the dictionary's
// language give it (for a section whose head asks for that).
#include <cstring>

#include "dict/dict.h"
#include "engine/engineint.h"
#include "kind14.h"
#include "qvx/dict/multiword.h"

namespace qvx::lex::engine {

long NlpMultiWordSecondStep(Engine& e, const MultiWordSection& s, const uint8_t* codes, size_t length) {
  if (!(s.flags & multiword::kFlagSecondStep) || !s.dict || length > multiword::kMaxEntry) return -1;
  uint8_t rewritten[multiword::kMaxEntry + 1] = {};
  std::memcpy(rewritten, codes, length);
  if (!NlpEngineRewriteLetters(*e.ctx, dictContent(*s.dict), rewritten, length)) return -1;
  return findMultiWord(e, s, rewritten, length);
}

}  // namespace qvx::lex::engine
