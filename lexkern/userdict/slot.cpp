// A slot's user dictionary by token, its terms through the access module,
// words coded through the current page, and the walk over its entries.
#include <cstring>

#include "context/accessmodule.h"
#include "context/context.h"
#include "dict/user/damdict.h"
#include "dict/dict.h"
#include "dict/user/wordlist.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"
#include "text/codepage.h"
#include "qvx/lexkern/cptables.h"
#include "userdict.h"

namespace qvx::lex::userdict {
namespace {

constexpr uint8_t kHyphMark = 112;  // a hyphenation point inside a Hyph piece
constexpr uint16_t kHyphMarkValue = 265;  // how a page may spell one
constexpr size_t kFirstEntryBuffer = 512;
// First faults of the walk's module calls.
constexpr uint32_t kFaultPosition = 247, kFaultStep = 282, kFaultFetch = 357;

uint16_t put(Context& ctx, const Slot& s, const Term& term, const Info& info, DamEntry which) {
  std::vector<uint8_t> block = encodeInfo(info);
  if (block.size() > kMaxInfoBlock || term.size() > 0xFFFF) return kQvxDamNotSaved;
  uint16_t flags = info.flags;
  return damEntry<NlpInsEntryDamFn>(ctx.dam, which)(ctx.dam.value, s.dict->value, term.data(),
                                                    static_cast<uint16_t>(term.size()), block.data(),
                                                    static_cast<uint16_t>(block.size()), &flags);
}

// Maps a walk step's module answer: 73 go on, 6 ends, 58, or 86 with the fault.
uint16_t walkAnswer(Context& ctx, uint16_t answer, uint32_t fault) {
  if (answer == kQvxDamOk || answer == kQvxDamNotFound) return kRcOk;
  if (answer == kQvxDamNoFurther) return answer;
  if (answer == kQvxDamFailed) return kRcFileError;
  recordFault(ctx, fault, "LXUDREAD");
  return kRcUnexpected;
}

}  // namespace

uint16_t slotOf(Context& ctx, int token, Slot& slot) {
  slot = {};
  if (token < 1 || token > kDictSlots || !ctx.dicts[token - 1].active) return kRcTokenNotOpen;
  auto* r = static_cast<DictRecord*>(ctx.dicts[token - 1].dictionary);
  if (!r || !r->ops || !r->ops->user || !r->impl || !ctx.dam.module) return kRcNotUserDict;
  slot.record = r;
  slot.dict = static_cast<UserDict*>(r->impl);
  return kRcOk;
}

uint16_t findTerm(Context& ctx, const Slot& s, uint16_t mode, const Term& key) {
  uint16_t length = static_cast<uint16_t>(key.size()), flags = 0, entryLength = 0;
  return damEntry<NlpFndTermDamFn>(ctx.dam, kDamFndTerm)(ctx.dam.value, s.dict->value, mode, key.data(), &length,
                                                         &flags, &entryLength);
}

uint16_t stepNext(Context& ctx, const Slot& s) {
  uint16_t length = 0, flags = 0, entryLength = 0;
  return damEntry<NlpNxtPrvDamFn>(ctx.dam, kDamNxtPrv)(ctx.dam.value, s.dict->value, 1, nullptr, &length, &flags,
                                                       &entryLength);
}

uint16_t currentEntry(Context& ctx, const Slot& s, Entry& entry) {
  auto ret = damEntry<NlpRetEntryDamFn>(ctx.dam, kDamRetEntry);
  std::vector<uint8_t> buffer(kFirstEntryBuffer);
  uint16_t length = static_cast<uint16_t>(buffer.size()), flags = 0;
  uint16_t answer = ret(ctx.dam.value, s.dict->value, 0, 0, &length, buffer.data(), &flags);
  if (answer == kQvxDamFailed && length > buffer.size()) {
    buffer.resize(length);
    answer = ret(ctx.dam.value, s.dict->value, 0, 0, &length, buffer.data(), &flags);
  }
  if (answer != kQvxDamOk) return answer;
  // The length byte, the term, then the block.
  if (length < 1 || length > buffer.size() || buffer[0] + 1u > length) return kQvxDamFailed;
  entry.term.assign(buffer.begin() + 1, buffer.begin() + 1 + buffer[0]);
  entry.flags = flags;
  if (!decodeInfo(buffer.data() + 1 + buffer[0], length - 1u - buffer[0], entry.info)) return kQvxDamFailed;
  entry.info.flags |= flags & kInfoDerived;
  return kQvxDamOk;
}

uint16_t insertTerm(Context& ctx, const Slot& s, const Term& term, const Info& info) {
  return put(ctx, s, term, info, kDamInsEntry);
}

uint16_t updateTerm(Context& ctx, const Slot& s, const Term& term, const Info& info) {
  return put(ctx, s, term, info, kDamUpdEntry);
}

uint16_t deleteTerm(Context& ctx, const Slot& s, const Term& term) {
  return damEntry<NlpDelEntryDamFn>(ctx.dam, kDamDelEntry)(ctx.dam.value, s.dict->value, term.data(),
                                                           static_cast<uint16_t>(term.size()));
}

uint8_t hyphenByte(const Context& ctx) {
  const uint16_t* chars = currentPageChars(ctx);
  for (int b = 1; b < 256; ++b)
    if (chars[b] == kHyphMarkValue) return static_cast<uint8_t>(b);
  // '=' of the page: EBCDIC on a host page, ASCII otherwise.
  return ctx.currentPage && (ctx.currentPage->flags & kPageHost) ? 0x7E : '=';
}

bool codeWord(const Context& ctx, const uint8_t* text, size_t length, size_t max, Term& codes, Term* marks) {
  codes.clear();
  if (marks) marks->clear();
  const uint16_t* chars = currentPageChars(ctx);
  const uint8_t hyphen = hyphenByte(ctx);
  const CodePageSlot* page = ctx.currentPage;
  const bool doubleByte = page && page->tables && (page->flags & kPageDoubleByte);
  bool marked = false;
  for (size_t i = 0; i < length; ++i) {
    // A double-byte character has no one-byte letter code; its trail byte
    // is never looked for past the word's end.
    if (doubleByte && page->tables->delim[text[i]] == kClassLeadByte) return false;
    uint16_t v = chars[text[i]];
    if (isWordListBreakMark(v) || v == kHyphMarkValue) {
      if ((text[i] == hyphen || v == kHyphMarkValue) && marks && !codes.empty()) {
        marks->push_back(kHyphMark);
        marked = true;
      }
      continue;
    }
    if (v == 0 || v >= 256 || v == kLetterInvalid) return false;
    codes.push_back(static_cast<uint8_t>(v));
    if (marks) marks->push_back(static_cast<uint8_t>(v));
  }
  if (marks && !marked) marks->clear();
  return !codes.empty() && codes.size() <= max;
}

std::vector<uint8_t> pageBytes(const Context& ctx, const uint8_t* codes, size_t length) {
  uint8_t reverse[256];
  reverseOfChars(currentPageChars(ctx), reverse);
  std::vector<uint8_t> out;
  out.reserve(length);
  // A letter the page cannot write becomes the page's own question mark
  // (0x6F on a host page, where 0x3F is a control byte).
  const uint16_t question = findBuiltinPage(850)->chars[static_cast<uint8_t>('?')];
  const uint8_t substitute = question < 256 && reverse[question] ? reverse[question] : '?';
  for (size_t i = 0; i < length; ++i) out.push_back(reverse[codes[i]] ? reverse[codes[i]] : substitute);
  return out;
}

uint16_t walkEntries(Context& ctx, const Slot& s, const Term& after, const Visit& visit) {
  uint16_t rc = walkAnswer(ctx, findTerm(ctx, s, kQvxDamAtOrAfter, after), kFaultPosition);
  if (rc == kQvxDamNoFurther) return kRcOk;
  if (rc != kRcOk) return rc;
  Entry entry;
  // Positioned on a term past `after` (the one delivered last is gone): it
  // has not been visited yet.
  if (!after.empty() && currentEntry(ctx, s, entry) == kQvxDamOk && entry.term != after) {
    if (!(entry.flags & kInfoDerived) && !visit(entry)) return kRcOk;
  }
  for (;;) {
    rc = walkAnswer(ctx, stepNext(ctx, s), kFaultStep);
    if (rc == kQvxDamNoFurther) return kRcOk;
    if (rc != kRcOk) return rc;
    uint16_t answer = currentEntry(ctx, s, entry);
    if (answer != kQvxDamOk) return walkAnswer(ctx, answer, kFaultFetch);
    if (entry.flags & kInfoDerived) continue;
    if (!visit(entry)) return kRcOk;
  }
}

}  // namespace qvx::lex::userdict
