// The word matcher's search of a user dictionary that the access module
// keeps: the word as written, then in the other spellings its case allows.
#include <cstring>

#include "context/accessmodule.h"
#include "context/context.h"
#include "dict/dict.h"
#include "dict/user/damdict.h"
#include "engineint.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::engine {
namespace {

void foundAs(Engine& e, const uint8_t* codes, size_t n) {
  e.match = {};
  e.match.length = static_cast<uint8_t>(n);
  std::memcpy(e.match.word, codes, n);
  e.match.capitalFirst = isCapital(codes[0]) ? 1 : 0;
  e.match.dictIndex = static_cast<uint8_t>(e.dictIndex);
  e.control |= kCtlStop;
}

}  // namespace

bool NlpModuleHoldsTerm(const Context& ctx, const DictRecord& r, const uint8_t* codes, size_t n) {
  const AccessModule& dam = ctx.dam;
  if (!dam.module || !r.impl || n == 0 || n > kMaxCodes) return false;
  auto find = damEntry<NlpFndTermDamFn>(dam, kDamFndTerm);
  uint16_t keyLength = static_cast<uint16_t>(n), flags = 0, entryLength = 0;
  const auto* u = static_cast<const UserDict*>(r.impl);
  return find(dam.value, u->value, kQvxDamExact, codes, &keyLength, &flags, &entryLength) == kQvxDamOk;
}

// The module compares terms byte for byte, as the user wrote them. A
// capital first may be the sentence's, a word of capitals may be any
// spelling's: those spellings are tried too; a capital the word lacks is
// never added, so a listed name still wants its capital.
void NlpEngineSearchUser(Engine& e) {
  if (!e.ctx || !e.dict || e.length == 0) return;
  const size_t n = e.length;
  uint8_t spelling[kMaxCodes];
  std::memcpy(spelling, e.coded, n);
  if (NlpModuleHoldsTerm(*e.ctx, *e.dict, spelling, n)) return foundAs(e, spelling, n);
  if (!(e.caseFlags & kCaseCapitalFirst)) return;
  spelling[0] = kSmallMap[spelling[0]];
  if (NlpModuleHoldsTerm(*e.ctx, *e.dict, spelling, n)) return foundAs(e, spelling, n);
  if ((e.caseFlags & kCaseSmall) || n < 2) return;
  for (size_t i = 0; i < n; ++i) spelling[i] = kSmallMap[e.coded[i]];
  if (NlpModuleHoldsTerm(*e.ctx, *e.dict, spelling, n)) return foundAs(e, spelling, n);
  spelling[0] = e.coded[0];
  if (NlpModuleHoldsTerm(*e.ctx, *e.dict, spelling, n)) return foundAs(e, spelling, n);
}

}  // namespace qvx::lex::engine
