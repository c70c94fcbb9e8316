// Function 22: a user dictionary's entries read out into the reply area, a
// part at a time, the next request going on after the last term delivered.
#include <cstring>

#include "dict/user/damdict.h"
#include "qvx/lexkern/status.h"
#include "userdict.h"

namespace qvx::lex::userdict {
namespace {

constexpr size_t kRecordHead = 3;  // the flags word and the term's length

void rememberLast(UserDict& u, const Term& term) {
  std::memcpy(u.readAfter, term.data(), term.size());
  u.readAfterLength = static_cast<uint16_t>(term.size());
}

}  // namespace

uint16_t NlpReadUserDict(LX_CB& cb, Context& ctx) {
  if (cb.lx_dict_tkns_ct != 1) return kRcTokenCount;
  if (!cb.lx_reply_p) return kRcNoReplyArea;
  Slot s;
  if (uint16_t rc = slotOf(ctx, cb.lx_dict_tkns[0], s); rc != kRcOk) return rc;
  UserDict& u = *s.dict;
  if (cb.lx_rqst_type == 0) u.readAfterLength = 0;
  Term after(u.readAfter, u.readAfter + u.readAfterLength);
  auto* out = static_cast<uint8_t*>(cb.lx_reply_p);
  size_t used = 0, written = 0;
  bool full = false;
  uint16_t rc = walkEntries(ctx, s, after, [&](const Entry& e) {
    std::vector<uint8_t> bytes = pageBytes(ctx, e.term.data(), e.term.size());
    size_t need = kRecordHead + bytes.size();
    if (need > cb.lx_reply_size - used) {
      full = true;  // this entry comes first in the next request
      return false;
    }
    uint16_t flags = e.info.flags;
    std::memcpy(out + used, &flags, sizeof flags);
    out[used + 2] = static_cast<uint8_t>(bytes.size());
    std::memcpy(out + used + kRecordHead, bytes.data(), bytes.size());
    used += need;
    ++written;
    rememberLast(u, e.term);
    return true;
  });
  cb.lx_reply_used = static_cast<LX_UINT>(used);
  if (rc != kRcOk) return rc;
  cb.lx_cont_reply_f = full ? 1 : 0;
  return full && written == 0 ? kRcReplyTooSmall : kRcOk;
}

}  // namespace qvx::lex::userdict
