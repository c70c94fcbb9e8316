// The words' answers of functions 1 and 24, whatever table of the seam the
// context holds, so the fakes and the real engine are read alike.
#include "wordanswer.h"

#include <vector>

#include "analysis/state.h"
#include "context/context.h"

namespace qvx::lex {
namespace {

constexpr uint16_t kAreaTooSmall = 93;
// A user list's entry: its 32-byte record and pieces of at most 255 bytes.
constexpr uint32_t kFirstArea = 512;
constexpr uint32_t kLastArea = 8192;

}  // namespace

uint16_t wordsAnswer(const LX_CB& cb, uint16_t requestRc) {
  if (requestRc != kWordFound) return requestRc;
  for (uint16_t i = 0; cb.lx_elements_p && i < cb.lx_elements_ct; ++i)
    if (cb.lx_elements_p[i].lx_rc != kWordFound) return cb.lx_elements_p[i].lx_rc;
  return kWordFound;
}

uint16_t verifyWords(Context& ctx, LX_CB& cb) {
  cb.lx_spell_ver_f = 1;
  return wordsAnswer(cb, ctx.ops->words.verify(cb, ctx));
}

uint16_t lookupWord(Context& ctx, LX_CB& cb) {
  std::vector<unsigned char> area;
  uint16_t rc = kAreaTooSmall;
  for (uint32_t size = kFirstArea; size <= kLastArea && rc == kAreaTooSmall; size *= 2) {
    area.assign(size, 0);
    cb.lx_reply_p = area.data();
    cb.lx_reply_size = size;
    cb.lx_reply_used = 0;
    rc = ctx.ops->userdict.lookupWords(cb, ctx);
  }
  // The entry's record is of no use here and its area goes.
  cb.lx_reply_p = nullptr;
  cb.lx_reply_size = 0;
  cb.lx_reply_used = 0;
  return rc;
}

}  // namespace qvx::lex
