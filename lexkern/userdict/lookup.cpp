// Function 24: a word looked up in a list of dictionaries, main ones through
// the word engine, user ones through the access module, with a user entry's
// information written out.
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "engine/engine.h"
#include "qvx/lexkern/status.h"
#include "qvx/lxqdamn.h"
#include "userdict.h"

namespace qvx::lex::userdict {
namespace {

namespace lookup { constexpr size_t kMaxWord = 64; }

// Any answer but kRcOk sends the token to the main-dictionary path.
bool isUserSlot(Context& ctx, int token) {
  Slot s;
  return slotOf(ctx, token, s) == kRcOk;
}

// The information record: LX_ADDINFO whose pointers lead to its pieces,
// which follow it in the reply area.
uint16_t writeInfo(LX_CB& cb, const Info& info) {
  if (!cb.lx_reply_p) return kRcNoReplyArea;
  const Piece* pieces[] = {&info.hyph, &info.morp, &info.dbpc, &info.syn, &info.user};
  size_t need = sizeof(LX_ADDINFO);
  for (const Piece* p : pieces) need += p->size();
  // The first test keeps the unsigned subtraction from wrapping. With size 100 and used 90, a need
  // of 11 is refused and lx_reply_used stays unchanged.
  if (cb.lx_reply_used > cb.lx_reply_size || cb.lx_reply_size - cb.lx_reply_used < need) return kRcReplyTooSmall;
  auto* base = static_cast<uint8_t*>(cb.lx_reply_p) + cb.lx_reply_used;
  uint8_t* at = base + sizeof(LX_ADDINFO);
  // Each call moves the shared position on, so the pieces lie one after another in call order.
  // Their sum must match the need computed above, so a new piece belongs in both places. An empty
  // piece gets a null pointer.
  auto place = [&at](const Piece& p, LX_USHORT& length, LX_UCHAR*& data) {
    length = static_cast<LX_USHORT>(p.size());
    data = p.empty() ? nullptr : at;
    if (!p.empty()) std::memcpy(at, p.data(), p.size());
    at += p.size();
  };
  LX_ADDINFO record{};
  record.AbbrEOS = info.flags & kInfoAbbrEos ? 1 : 0;
  place(info.hyph, record.HyphLength, record.HyphData);
  place(info.morp, record.MorpLength, record.MorpData);
  place(info.dbpc, record.DBPCLength, record.DBPCData);
  place(info.syn, record.SynLength, record.SynData);
  place(info.user, record.UserLength, record.UserData);
  // Copied as bytes because the used count may leave base unaligned for the record. Its pointers
  // lead into the reply area, so they hold only while that area stays where it is.
  std::memcpy(base, &record, sizeof record);
  cb.lx_reply_used += static_cast<LX_UINT>(need);
  return kRcOk;
}

uint16_t lookInUser(Context& ctx, int token, const Term& word, Entry& found) {
  Slot s;
  // The answer is not checked: isUserSlot must have accepted this token first.
  slotOf(ctx, token, s);
  return lookUpTerm(ctx, s, word, found);
}

uint16_t lookInMain(Context& ctx, int token, const Term& word) {
  engine::MatchResult m = engine::matchWord(ctx, static_cast<uint8_t>(token), word.data(), word.size());
  if (m.status == engine::kStatusNotFound) return kRcWordNotFound;
  return m.status == engine::kStatusOk ? kRcOk : NlpMapEngineStatus(m.status);
}

}  // namespace

uint16_t lookUpTerm(Context& ctx, const Slot& s, const Term& word, Entry& found) {
  // The search sets the position that currentEntry reads, so the two calls must stay in this
  // order.
  uint16_t answer = findTerm(ctx, s, kQvxDamExact, word);
  if (answer == kQvxDamNotFound) return kRcWordNotFound;
  if (answer == kQvxDamOk) answer = currentEntry(ctx, s, found);
  if (answer == kQvxDamFailed) return kRcFileError;
  if (answer != kQvxDamOk) return kRcUnexpected;
  // A derived term is reported as not found, although found has been filled.
  return found.flags & kInfoDerived ? kRcWordNotFound : kRcOk;
}

uint16_t NlpLookupWords(LX_CB& cb, Context& ctx) {
  if (cb.lx_dict_tkns_ct == 0 || cb.lx_dict_tkns_ct > LX_MAX_DICT_TKNS) return kRcTokenCount;
  if (cb.lx_elements_ct == 0 || !cb.lx_elements_p) return kRcNoElements;
  // All tokens are checked before any search, so a closed one fails the call even if an earlier
  // dictionary holds the word.
  for (int i = 0; i < cb.lx_dict_tkns_ct; ++i) {
    int token = cb.lx_dict_tkns[i];
    if (token < 1 || token > kDictSlots || !ctx.dicts[token - 1].active) return kRcTokenNotOpen;
  }
  const LX_ELEMENT& el = cb.lx_elements_p[0];
  Term word;
  if (!el.lx_data_p || !codeWord(ctx, el.lx_data_p, el.lx_data_len, lookup::kMaxWord, word)) return kRcWordNotFound;
  // The order of the tokens is the order of preference: the first hit ends the search, and so does
  // any error other than a missing word.
  for (int i = 0; i < cb.lx_dict_tkns_ct; ++i) {
    int token = cb.lx_dict_tkns[i];
    Entry found;
    bool user = isUserSlot(ctx, token);
    uint16_t rc = user ? lookInUser(ctx, token, word, found) : lookInMain(ctx, token, word);
    if (rc == kRcWordNotFound) continue;
    if (rc != kRcOk) return rc;
    // This is the place in the token list, counted from 1, not the token: with tokens 7 and 3, a
    // hit in 3 gives 2. It stays set even if writeInfo then fails.
    cb.lx_dict_found_in = static_cast<LX_UCHAR>(i + 1);
    return user ? writeInfo(cb, found.info) : kRcOk;
  }
  return kRcWordNotFound;
}

}  // namespace qvx::lex::userdict
