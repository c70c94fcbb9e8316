// The user path: the word's entry in a user dictionary of the access
// module, its aliases and those of its base forms.
#include <algorithm>
#include <cstring>
#include <vector>

#include "baseforms.h"
#include "context/accessmodule.h"
#include "context/context.h"
#include "dict/user/damdict.h"
#include "dict/dict.h"
#include "morph/driver/driver.h"
#include "paths.h"
#include "syn/widepage/widepage.h"

namespace qvx::lex::syn {
namespace {

constexpr uint8_t kAliasSeparator = 0x9B;
constexpr size_t kEntryBuffer = 1 + 255 + 65535;
// The pieces of an entry's information block in their stored order, by
// flag; the alias string is the Syn piece.
constexpr uint16_t kPieceFlags[] = {0x4000, 0x1000, 0x400, 64, 16};
constexpr uint16_t kSynPiece = 64;

struct Aliases {
  const uint8_t* at = nullptr;
  size_t length = 0;
};

// The Syn piece of an information block (flags, then each present piece
// as a 16-bit length and its bytes); none when absent or cut short.
Aliases aliasesOf(const uint8_t* info, size_t size) {
  if (size < 2) return {};
  uint16_t flags = static_cast<uint16_t>(info[0] << 8 | info[1]);
  size_t at = 2;
  for (uint16_t piece : kPieceFlags) {
    if (!(flags & piece)) continue;
    if (size - at < 2) return {};
    size_t length = size_t{info[at]} << 8 | info[at + 1];
    at += 2;
    if (length > size - at) return {};
    if (piece == kSynPiece) return {info + at, length};
    at += length;
  }
  return {};
}

// The stored entry of a term: 73 with its term and aliases, 87 when the
// dictionary does not hold it, 86 when the module fails.
struct UserEntry {
  std::vector<uint8_t> bytes;
  const uint8_t* term = nullptr;
  size_t termLength = 0;
  Aliases aliases;
};
uint16_t findEntry(Context& ctx, const DictRecord& r, const uint8_t* codes, size_t length, UserEntry& e) {
  auto* u = static_cast<UserDict*>(r.impl);
  if (!u || !length || length > 255) return kRcWordNotFound;
  uint16_t keyLength = static_cast<uint16_t>(length), flags = 0, entryLength = 0;
  uint16_t rc = damEntry<NlpFndTermDamFn>(ctx.dam, kDamFndTerm)(ctx.dam.value, u->value, kQvxDamExact, codes,
                                                                 &keyLength, &flags, &entryLength);
  if (rc == kQvxDamNotFound || rc == kQvxDamNoFurther) return kRcWordNotFound;
  if (rc != kQvxDamOk) return kRcFault;
  e.bytes.assign(kEntryBuffer, 0);
  entryLength = static_cast<uint16_t>(std::min<size_t>(e.bytes.size(), UINT16_MAX));
  rc = damEntry<NlpRetEntryDamFn>(ctx.dam, kDamRetEntry)(ctx.dam.value, u->value, 0, 0, &entryLength,
                                                         e.bytes.data(), &flags);
  if (rc != kQvxDamOk || entryLength < 1 || e.bytes[0] + 1u > entryLength) return kRcFault;
  e.term = e.bytes.data() + 1;
  e.termLength = e.bytes[0];
  e.aliases = aliasesOf(e.term + e.termLength, entryLength - 1u - e.termLength);
  return kRcOk;
}

uint16_t writeAliases(Lookup& l, const Aliases& a, CaseMode mode) {
  uint16_t rc = kRcOk;
  for (size_t from = 0; rc == kRcOk && from < a.length;) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(a.at + from, kAliasSeparator, a.length - from));
    size_t to = end ? static_cast<size_t>(end - a.at) : a.length;
    if (to > from) rc = putWordEntry(l.reply, kEntrySynonym, a.at + from, to - from, mode);
    from = to + 1;
  }
  return rc;
}

// The aliases of the word's base forms in the listed main dictionaries;
// the stored word's own are written already.
// On a double-byte page a double-byte language's base forms are packed
// codes, which no user dictionary holds: those dictionaries are passed over.
uint16_t baseFormAliases(Lookup& l, const DictRecord& user, const UserEntry& word, CaseMode mode) {
  uint16_t rc = kRcOk;
  const CodedWord& searchedWord = l.wide ? l.wideWord : l.word;
  for (int i = 0; rc == kRcOk && i < l.cb.lx_dict_tkns_ct; ++i) {
    uint8_t token = l.cb.lx_dict_tkns[i];
    DictRecord* r = morphDict(l.ctx, token);
    if (!r || (r->ops && r->ops->moduleWords) || !(r->flags & kFlagMorphology) ||
        (l.wide && doubleByteLanguage(r->language)))
      continue;
    MorphHit hit;
    CodedWord searched;
    if (NlpMorphSearch(l.ctx, token, *r, searchedWord, hit, searched) != kRcOk) continue;
    collectBaseForms(*r, hit, l.wa);
    for (int f = 0; rc == kRcOk && f < l.wa.formCount; ++f) {
      const BaseForm& form = l.wa.forms[f];
      if (form.length == word.termLength && std::memcmp(form.codes, word.term, form.length) == 0) continue;
      UserEntry e;
      if (findEntry(l.ctx, user, form.codes, form.length, e) == kRcOk) rc = writeAliases(l, e.aliases, mode);
    }
  }
  return rc;
}

}  // namespace

uint16_t userPath(Lookup& l, const DictRecord& r, uint8_t token) {
  Reply& reply = l.reply;
  reply.spare = 1;
  reply.outputMap = outputMapOf(l.ctx);
  UserEntry e;
  const CodedWord& word = l.wide ? l.wideWord : l.word;
  // As the caller wrote it, else in small letters (a capitalised word).
  uint16_t rc = findEntry(l.ctx, r, word.codes, word.length, e);
  if (rc == kRcWordNotFound) rc = findEntry(l.ctx, r, word.small, word.length, e);
  if (rc == kRcFault) recordFault(l.ctx, kFaultUserEntry, kModule);
  if (rc != kRcOk) return rc;
  l.cb.lx_dict_found_in = token;
  // A double-byte page's results are written as stored, never re-cased.
  CaseMode mode = l.wide ? kCaseStored : caseModeOf(word.codes, word.length, e.term, l.sentenceBegin != 0);
  rc = putWordEntry(reply, kEntryHead, e.term, e.termLength, mode);
  if (rc == kRcOk) rc = writeAliases(l, e.aliases, mode);
  if (rc == kRcOk) rc = baseFormAliases(l, r, e, mode);
  if (rc != kRcOk || reply.count <= 1) {
    rewind(reply, 0, 0);
    return rc == kRcOk ? kRcNoBaseForm : rc;
  }
  l.cb.lx_reply_used = reply.used;
  l.cb.lx_delivered_out_units = reply.count;
  return kRcOk;
}

}  // namespace qvx::lex::syn
