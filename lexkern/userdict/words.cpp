// Functions 13 and 21: words added to and deleted from a user dictionary,
// with the derived entries an addition brings along.
#include "context/context.h"
#include "dict/dict.h"
#include "qvx/lexkern/status.h"
#include "qvx/lxqdamn.h"
#include "userdict.h"

namespace qvx::lex::userdict {
namespace {

constexpr uint16_t kRcBadWord = 37;  // also: no elements at all
namespace words { constexpr size_t kMaxWord = 64; }
constexpr uint16_t kItalian = 9771;
constexpr uint8_t kApostrophe = 27;
constexpr uint8_t kFullStop = 63;
constexpr uint8_t kPieceMark = 190;
// First faults: the insertion's steps and the deletion.
namespace words { constexpr uint32_t kFaultInsert = 803, kFaultFind = 836, kFaultFetch = 902, kFaultUpdate = 949; }
constexpr uint32_t kFaultDelete = 455;

uint16_t moduleFailure(Context& ctx, uint16_t answer, uint32_t fault) {
  if (answer == kQvxDamFailed || answer == kQvxDamNotSaved) return kRcFileError;
  recordFault(ctx, fault, "LXUDADD");
  return kRcUnexpected;
}

// Information the module cannot store with a term makes the element a bad
// one, like a word without letter codes: nothing failed on a file.
bool storable(const Info& info) { return encodeInfo(info).size() <= kMaxInfoBlock; }

uint16_t checkEdit(const LX_CB& cb, Context& ctx, Slot& s) {
  if (cb.lx_elements_ct == 0) return kRcBadWord;
  if (cb.lx_dict_tkns_ct != 1) return kRcTokenCount;
  return slotOf(ctx, cb.lx_dict_tkns[0], s);
}

// A stored entry is kept, merged or overwritten as the request asks; one
// that is only derived gives way to the word itself.
uint16_t resolveConflict(Context& ctx, const Slot& s, const Term& term, Info info, uint16_t confRes,
                         uint16_t& wordRc) {
  uint16_t answer = findTerm(ctx, s, kQvxDamAtOrAfter, term);
  if (answer != kQvxDamOk) return moduleFailure(ctx, answer, words::kFaultFind);
  Entry stored;
  answer = currentEntry(ctx, s, stored);
  if (answer != kQvxDamOk || stored.term != term) return moduleFailure(ctx, answer, words::kFaultFetch);
  bool derived = stored.flags & kInfoDerived;
  if (!derived && confRes == 0) {
    wordRc = kRcAlreadyThere;
    return kRcOk;
  }
  if (!derived && confRes == 2) mergeMissing(info, stored.info);
  if (!storable(info)) return kRcBadWord;
  answer = updateTerm(ctx, s, term, info);
  return answer == kQvxDamOk ? kRcOk : moduleFailure(ctx, answer, words::kFaultUpdate);
}

// Inserts a derived entry unless the term is there already.
uint16_t insertDerived(Context& ctx, const Slot& s, const Term& term) {
  Info derived;
  derived.flags = kInfoDerived;
  uint16_t answer = insertTerm(ctx, s, term, derived);
  if (answer == kQvxDamOk || answer == kQvxDamTermThere) return kRcOk;
  return moduleFailure(ctx, answer, words::kFaultInsert);
}

// An Italian elided word ("dell'") also stands without its apostrophe, its
// new last vowel taking the acute accent.
uint16_t addElided(Context& ctx, const Slot& s, const Term& word) {
  static constexpr uint8_t kPlain[] = {1, 5, 9, 15, 21, 129, 133, 137, 143, 149};
  static constexpr uint8_t kAcute[] = {35, 36, 37, 38, 39, 163, 164, 165, 166, 167};
  if (s.record->language != kItalian || word.size() < 2 || word.back() != kApostrophe) return kRcOk;
  Term cut(word.begin(), word.end() - 1);
  for (size_t i = 0; i < sizeof kPlain; ++i)
    if (cut.back() == kPlain[i]) cut.back() = kAcute[i];
  return insertDerived(ctx, s, cut);
}

// The pieces of a word with full stops (or code 190) in it, each longer
// than one letter.
uint16_t addPieces(Context& ctx, const Slot& s, const Term& word) {
  Term piece;
  for (size_t i = 0; i <= word.size(); ++i) {
    if (i < word.size() && word[i] != kFullStop && word[i] != kPieceMark) {
      piece.push_back(word[i]);
      continue;
    }
    if (piece.size() > 1 && piece.size() < word.size())
      if (uint16_t rc = insertDerived(ctx, s, piece); rc != kRcOk) return rc;
    piece.clear();
  }
  return kRcOk;
}

uint16_t addWord(Context& ctx, const Slot& s, const Term& word, const Info& info, uint16_t confRes,
                 uint16_t& wordRc) {
  wordRc = kRcOk;
  if (!storable(info)) return kRcBadWord;
  uint16_t answer = insertTerm(ctx, s, word, info);
  uint16_t rc = kRcOk;
  if (answer == kQvxDamTermThere) rc = resolveConflict(ctx, s, word, info, confRes, wordRc);
  else if (answer != kQvxDamOk) rc = moduleFailure(ctx, answer, words::kFaultInsert);
  if (rc == kRcOk) rc = addElided(ctx, s, word);
  if (rc == kRcOk) rc = addPieces(ctx, s, word);
  return rc;
}

// Runs `edit` on each element's word: the first failure it answers ends
// the request; a word that cannot be coded or stored as given is the
// element's 37 and the request's.
template <typename Edit>
uint16_t eachWord(LX_CB& cb, Context& ctx, Edit edit) {
  Slot s;
  if (uint16_t rc = checkEdit(cb, ctx, s); rc != kRcOk) return rc;
  uint16_t result = kRcOk;
  for (uint16_t i = 0; i < cb.lx_elements_ct; ++i) {
    LX_ELEMENT& el = cb.lx_elements_p[i];
    Term word;
    if (!el.lx_data_p || !codeWord(ctx, el.lx_data_p, el.lx_data_len, words::kMaxWord, word)) {
      el.lx_rc = kRcBadWord;
      result = kRcBadWord;
      continue;
    }
    uint16_t rc = edit(s, el, word);
    if (rc == kRcBadWord) el.lx_rc = result = kRcBadWord;
    else if (rc != kRcOk) return rc;
  }
  return result;
}

}  // namespace

uint16_t NlpAddWords(LX_CB& cb, Context& ctx) {
  return eachWord(cb, ctx, [&](const Slot& s, LX_ELEMENT& el, const Term& word) {
    Info info = el.lx_info_p ? infoOf(*el.lx_info_p) : Info{};
    return addWord(ctx, s, word, info, cb.lx_conf_res, el.lx_rc);
  });
}

uint16_t NlpDeleteWords(LX_CB& cb, Context& ctx) {
  return eachWord(cb, ctx, [&](const Slot& s, LX_ELEMENT& el, const Term& word) -> uint16_t {
    uint16_t answer = deleteTerm(ctx, s, word);
    el.lx_rc = answer == kQvxDamNotFound ? kRcWordNotFound : kRcOk;
    if (answer == kQvxDamOk || answer == kQvxDamNotFound) return kRcOk;
    if (answer == kQvxDamFailed || answer == kQvxDamNotSaved) return kRcFileError;
    recordFault(ctx, kFaultDelete, "LXUDDEL");
    return kRcUnexpected;
  });
}

}  // namespace qvx::lex::userdict
