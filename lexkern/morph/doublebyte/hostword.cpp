// A host page's double-byte word taken to its PC partner page for the
// double-byte road of function 17 and the synonym look-up.
#include "hostword.h"

#include <cstring>
#include <iterator>

#include "morph/morph.h"
#include "qvx/lexkern/status.h"
#include "text/dbcspages.h"

namespace qvx::lex {
namespace {

constexpr uint8_t kShiftOut = 14, kShiftIn = 15;

bool shiftCode(uint8_t b) { return b == kShiftOut || b == kShiftIn; }

constexpr uint8_t kNoPcByte = 0x7F;
constexpr uint16_t kNoLetter = 256;

// Host byte -> PC byte of each host page, made once from both pages'
// character values (the same character has the same value on every page).
struct SingleMap {
  uint8_t pc[256];
};

SingleMap buildSingleMap(const DbcsPage& host) {
  SingleMap m{};
  const DbcsPage* pc = findDbcsPage(NlpPcPartnerOf(host.number));
  for (int b = 0; b < 256; ++b) {
    m.pc[b] = kNoPcByte;
    uint16_t v = host.chars[b];
    if (!pc || shiftCode(static_cast<uint8_t>(b)) || v == kNoLetter || v == kDbcsLeadValue) continue;
    if (b == 0) m.pc[b] = 0;
    for (int p = 1; p < 0x80 && v != 0; ++p)
      if (pc->chars[p] == v) {
        m.pc[b] = static_cast<uint8_t>(p);
        break;
      }
  }
  return m;
}

}  // namespace

bool NlpHostWordPairs(const uint8_t* bytes, size_t length, uint8_t* pairs, size_t capacity, size_t& count) {
  count = 0;
  if (!bytes || length == 0 || bytes[0] != kShiftOut) return false;
  bool inside = false;
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = bytes[i];
    if (b == kShiftOut || b == kShiftIn) {
      inside = b == kShiftOut;
      continue;
    }
    // Outside the shift codes a byte is a single-byte character.
    if (!inside || i + 1 >= length || b == 0 || bytes[i + 1] == 0 || shiftCode(bytes[i + 1])) return false;
    if (count + 2 > capacity) return false;
    pairs[count++] = b;
    pairs[count++] = bytes[++i];
  }
  return count > 0;
}

bool NlpHostPairsToPc(const DbcsPage& page, uint8_t* pairs, size_t count) {
  // The conversion walks a terminated text, one pair at a time here so the
  // caller's buffer needs no room for the terminator.
  for (size_t i = 0; i + 1 < count; i += 2) {
    unsigned char pair[3] = {pairs[i], pairs[i + 1], 0};
    if (NlpHostToPc(page, pair) != kRcOk) return false;
    pairs[i] = pair[0], pairs[i + 1] = pair[1];
  }
  return count % 2 == 0;
}

uint16_t NlpHostWideWord(const DbcsPage& page, const CodedWord& coded, CodedWord& shown, CodedWord& search) {
  shown = CodedWord{};
  search = CodedWord{};
  size_t count = 0;
  // The shown form adds two shift codes to the pairs and must stay a coded word.
  if (!NlpHostWordPairs(coded.codes, coded.length, search.codes, morphfmt::kMaxWord - 2, count))
    return kRcBadWord;
  shown.codes[0] = kShiftOut;
  std::memcpy(shown.codes + 1, search.codes, count);
  shown.codes[count + 1] = kShiftIn;
  shown.length = static_cast<uint8_t>(count + 2);
  std::memcpy(shown.small, shown.codes, shown.length);
  shown.caseFlags = coded.caseFlags;
  if (!NlpHostPairsToPc(page, search.codes, count)) return kRcWordNotFound;
  search.length = static_cast<uint8_t>(count);
  std::memcpy(search.small, search.codes, count);
  search.caseFlags = coded.caseFlags;
  return kRcOk;
}

uint16_t NlpPcPartnerOf(uint32_t hostPage) {
  switch (hostPage) {
    case 933: return 944;
    case 935: return 1381;
    case 937: return 948;
    case 939: return 942;
    default: return 0;
  }
}

uint8_t NlpHostByteToPc(const DbcsPage& host, uint8_t byte) {
  static const SingleMap kMaps[] = {buildSingleMap(*findDbcsPage(933)), buildSingleMap(*findDbcsPage(935)),
                                    buildSingleMap(*findDbcsPage(937)), buildSingleMap(*findDbcsPage(939))};
  static const uint16_t kHosts[] = {933, 935, 937, 939};
  for (size_t i = 0; i < std::size(kHosts); ++i)
    if (kHosts[i] == host.number) return kMaps[i].pc[byte];
  return byte;
}

}  // namespace qvx::lex
