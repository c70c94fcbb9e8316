// Function 20: the forms of a word's morphology reply entered in a user
// dictionary, each with the form at the same place of its alias's reply as
// its Morp piece (the alias the base-form look-up follows).
#include <vector>

#include "context/context.h"
#include "dict/dict.h"
#include "qvx/lexkern/status.h"
#include "qvx/lxqdamn.h"
#include "userdict.h"

namespace qvx::lex::userdict {
namespace {

constexpr size_t kMaxWord = 64;
constexpr size_t kEntryHead = 13;  // category tag, type, zeros, entry number, form count
constexpr uint32_t kFaultAlias = 803;

using Bytes = std::vector<uint8_t>;

// The forms of a reply of function 17 by entry, read within its size;
// false when it runs past it.
bool formsOf(const uint8_t* reply, size_t size, std::vector<std::vector<Bytes>>& entries) {
  size_t at = 0;
  auto have = [&](size_t n) { return n <= size - at; };
  if (!have(1) || !have(1 + size_t{reply[at]})) return false;
  at += 1 + reply[at];
  if (!have(1)) return false;
  unsigned count = reply[at++];
  for (unsigned e = 0; e < count; ++e) {
    if (!have(kEntryHead)) return false;
    unsigned forms = reply[at + kEntryHead - 1];
    at += kEntryHead;
    entries.emplace_back();
    for (unsigned f = 0; f < forms; ++f) {
      if (!have(1) || !have(1 + size_t{reply[at]})) return false;
      entries.back().emplace_back(reply + at + 1, reply + at + 1 + reply[at]);
      at += 1 + reply[at];
    }
    if (!have(1) || !have(1 + 4 * size_t{reply[at]})) return false;
    at += 1 + 4 * size_t{reply[at]};
  }
  return true;
}

bool sameShape(const std::vector<std::vector<Bytes>>& a, const std::vector<std::vector<Bytes>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].size() != b[i].size()) return false;
  return true;
}

// Enters `form` with `alias` as its Morp piece, keeping what it holds else.
uint16_t enterAlias(Context& ctx, const Slot& s, const Term& form, const Term& alias) {
  Info info;
  info.morp = alias;
  info.flags = kInfoMorp;
  uint16_t answer = insertTerm(ctx, s, form, info);
  if (answer == kQvxDamTermThere) {
    Entry stored;
    answer = findTerm(ctx, s, kQvxDamExact, form);
    if (answer == kQvxDamOk) answer = currentEntry(ctx, s, stored);
    if (answer == kQvxDamOk) {
      if (!(stored.flags & kInfoDerived)) mergeMissing(info, stored.info);
      answer = updateTerm(ctx, s, form, info);
    }
  }
  if (answer == kQvxDamOk) return kRcOk;
  if (answer == kQvxDamFailed || answer == kQvxDamNotSaved) return kRcFileError;
  recordFault(ctx, kFaultAlias, "LXUDALIA");
  return kRcUnexpected;
}

}  // namespace

uint16_t NlpUserDictAlias(LX_CB& cb, Context& ctx) {
  if (cb.lx_num_cpg == 0) return kRcCodePage;
  if (!cb.lx_word_morph_reply_p || !cb.lx_alias_morph_reply_p) return kRcNoReplyArea;
  if (cb.lx_dict_tkns_ct != 1) return kRcTokenCount;
  Slot s;
  if (uint16_t rc = slotOf(ctx, cb.lx_dict_tkns[0], s); rc != kRcOk) return rc;
  std::vector<std::vector<Bytes>> words, aliases;
  if (!formsOf(static_cast<const uint8_t*>(cb.lx_word_morph_reply_p), cb.lx_word_morph_reply_size, words) ||
      !formsOf(static_cast<const uint8_t*>(cb.lx_alias_morph_reply_p), cb.lx_alias_morph_reply_size, aliases) ||
      !sameShape(words, aliases))
    return kRcShapesDiffer;
  // Every form is coded before anything is entered: a refusal enters nothing.
  std::vector<std::pair<Term, Term>> pairs;
  for (size_t e = 0; e < words.size(); ++e)
    for (size_t f = 0; f < words[e].size(); ++f) {
      Term form, alias;
      if (!codeWord(ctx, words[e][f].data(), words[e][f].size(), kMaxWord, form) ||
          !codeWord(ctx, aliases[e][f].data(), aliases[e][f].size(), kMaxWord, alias))
        return kRcSomeLeftOut;
      pairs.emplace_back(form, alias);
    }
  for (const auto& [form, alias] : pairs)
    if (uint16_t rc = enterAlias(ctx, s, form, alias); rc != kRcOk) return rc;
  return kRcOk;
}

}  // namespace qvx::lex::userdict
