// The segmenters' look-up in a user dictionary: the word's entry through the
// access module, its alias (the Morp piece, which function 20 enters) read
// as a list of part-of-speech ids.
#include "lookupalias.h"

#include "morph/morph.h"
#include "qvx/lexkern/status.h"
#include "userdict/userdict.h"

namespace qvx::lex {
namespace {

constexpr uint8_t kDigitZero = 64, kDigitNine = 73;
constexpr uint8_t kIdSeparator = 155;
namespace lookupalias { constexpr uint8_t kNoClass = 255; }
constexpr size_t kMaxTerm = 255;  // the module keeps a term's length in a byte
constexpr uint32_t kMaxId = 0xFFFF;

// One number of the list: false when it is empty, holds a non-digit or
// passes 16 bits.
bool numberOf(const uint8_t* at, size_t n, uint16_t& id) {
  uint32_t v = 0;
  if (n == 0) return false;
  for (size_t i = 0; i < n; ++i) {
    if (at[i] < kDigitZero || at[i] > kDigitNine) return false;
    v = v * 10 + (at[i] - kDigitZero);
    if (v > kMaxId) return false;
  }
  id = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

std::vector<uint16_t> aliasIds(const uint8_t* alias, size_t length) {
  std::vector<uint16_t> ids;
  bool first = true;
  for (size_t from = 0; from <= length && ids.size() < kMaxLookupResults;) {
    size_t to = from;
    while (to < length && alias[to] != kIdSeparator) ++to;
    uint16_t id = 0;
    if (numberOf(alias + from, to - from, id) && (first || id != 0)) ids.push_back(id);
    first = false;
    from = to + 1;
  }
  return ids;
}

uint16_t lookupAliasIds(Context& ctx, uint8_t token, const uint8_t* word, size_t length, LookupResults& out) {
  out.count = 0;
  userdict::Slot s;
  if (uint16_t rc = userdict::slotOf(ctx, token, s); rc != kRcOk) return rc;
  if (!word || length == 0 || length > kMaxTerm) return kRcWordNotFound;
  userdict::Entry found;
  uint16_t rc = userdict::lookUpTerm(ctx, s, userdict::Term(word, word + length), found);
  if (rc != kRcOk) return rc;
  const userdict::Piece& alias = found.info.morp;
  for (uint16_t id : aliasIds(alias.data(), alias.size())) {
    LookupRecord& rec = out.records[out.count++];
    rec = {};
    rec.posId = id;
    rec.wordClass = lookupalias::kNoClass;
  }
  return out.count ? kRcOk : kRcNoBaseForm;
}

}  // namespace qvx::lex
