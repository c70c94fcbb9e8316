// The words of a Japanese word list (kind 7) that begin a text: a walk
// down its character tree, each word reported with the codes of its
// categories.
#include "dict/japanese/jalookup.h"
#include "qvx/bytes.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

uint32_t childOf(const JuDict& d, uint32_t node) { return node ? d.nodes[node].child : d.root; }

uint32_t findSibling(const JuDict& d, uint32_t first, uint16_t code) {
  uint32_t n = first;
  // Node numbers past the table cannot come from a tree we built; the
  // bound keeps a damaged one from being read out of range.
  while (n && n < d.nextFree && d.nodes[n].code < code) n = d.nodes[n].sibling;
  return n && n < d.nextFree && d.nodes[n].code == code ? n : 0;
}

uint16_t reportWord(JaCandidates& out, const JuNode& node, uint32_t length) {
  out.withdraw(length, kJaFromDict);
  for (uint32_t c = 1; c < out.categoryCount && c <= 40; ++c) {
    if (!jaMaskHas(node.mask, c)) continue;
    uint16_t code = getLe16(out.categoryCodes + 2 * c);
    if (!out.add(length, code, kJaFromWordList)) return kRcNoMemory;
  }
  return kRcOk;
}

}  // namespace

uint16_t NlpLookupJu(const JaText& text, size_t position, JaCandidates& out, const JuDict& d) {
  uint32_t node = 0;
  for (size_t at = position; at + 2 <= text.length && jaIsDouble(text.bytes[at]); ) {
    if (at > position && jaEndsWalk(text, at)) break;
    node = findSibling(d, childOf(d, node), jaCode(text, at));
    if (!node) break;
    at += 2;
    if (d.nodes[node].wordMark && !jaHidesWord(text, at)) {
      uint16_t rc = reportWord(out, d.nodes[node], static_cast<uint32_t>(at - position));
      if (rc != kRcOk) return rc;
    }
  }
  return kRcOk;
}

}  // namespace qvx::lex
