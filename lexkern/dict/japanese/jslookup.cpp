// The words of an indexed Japanese dictionary (kind 6) that begin a text:
// the index gives the first character's tree entry, the walk goes down the
// tree through the page cache.
#include "dict/japanese/jalookup.h"
#include "qvx/bytes.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

// The tree position of the first character's entry (false: not indexed).
bool indexPosition(const JsDict& d, uint16_t code, uint32_t& position) {
  uint32_t lo = 0, hi = d.indexCount;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    uint16_t at = getLe16(d.area + 6 * mid);
    if (at == code) {
      position = getLe32(d.area + 6 * mid + 2);
      return true;
    }
    if (at < code) lo = mid + 1;
    else hi = mid;
  }
  return false;
}

// Moves along the siblings from `position` to the entry of `code`: false
// when the code is not among them.
uint16_t findSibling(JsDict& d, uint16_t code, uint32_t& position, const uint8_t*& entry, bool& found) {
  found = false;
  for (;;) {
    uint16_t rc = NlpJsEntry(d, position, entry);
    if (rc != kRcOk) return rc;
    uint16_t at = getLe16(entry);
    if (at == code) {
      found = true;
      return kRcOk;
    }
    uint16_t distance = getLe16(entry + 2);
    if (at > code || distance == 0) return kRcOk;
    position += distance;
  }
}

uint16_t reportMask(JaCandidates& out, const uint8_t* mask, uint32_t length) {
  for (uint32_t c = 1; c <= 32; ++c)
    if (jaMaskHas(mask, c))
      if (!out.add(length, c, kJaFromDict)) return kRcNoMemory;
  return kRcOk;
}

}  // namespace

uint16_t NlpLookupJs(JaCandidates& out, const JaText& text, size_t position, JsDict& d) {
  size_t at = position;
  if (at + 2 > text.length || !jaIsDouble(text.bytes[at])) return kRcOk;
  uint32_t tree = 0;
  if (!indexPosition(d, jaCode(text, at), tree)) return kRcOk;
  while (at + 2 <= text.length && jaIsDouble(text.bytes[at]) && (at == position || !jaEndsWalk(text, at))) {
    const uint8_t* entry = nullptr;
    bool found = false;
    uint16_t rc = findSibling(d, jaCode(text, at), tree, entry, found);
    if (rc != kRcOk || !found) return rc;
    at += 2;
    const uint8_t* mask = entry + 5;
    if ((mask[0] | mask[1] | mask[2] | mask[3]) && !jaHidesWord(text, at))
      if ((rc = reportMask(out, mask, static_cast<uint32_t>(at - position))) != kRcOk) return rc;
    if (entry[4]) break;  // no children
    ++tree;
  }
  return kRcOk;
}

}  // namespace qvx::lex
