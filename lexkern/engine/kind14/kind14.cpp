// Multi-word look-up (engine kind 14): from each element, the longest run
// of elements that a multi-word dictionary holds as one entry; each element
// gets its outcome and, in a matched run, the entry's attribute.
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "engine/engineint.h"
#include "kind14.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/dict/multiword.h"

namespace qvx::lex::engine {
namespace {

constexpr uint8_t kClassJoin = 28, kClassBreak = 112;  // lx_trail classes a run does not end on

struct MultiDicts {
  MultiWordSection sections[kMaxContents];
  int count = 0;
  size_t longest = 0;
  size_t mostWords = 0;
};

void openSections(Engine& e, MultiDicts& m) {
  for (uint8_t i = 0; i < e.dictCount; ++i) {
    const DictRecord* r = recordOf(*e.ctx, e.tokens[i]);
    if (!r || !openMultiWord(e, *r, m.sections[m.count])) continue;
    const MultiWordSection& s = m.sections[m.count++];
    // A rewrite may shorten the run: a section that asks for the second
    // step takes runs up to any entry's length.
    size_t longest = (s.flags & multiword::kFlagSecondStep) ? multiword::kMaxEntry : s.longest;
    if (longest > m.longest) m.longest = longest;
    if (s.mostWords > m.mostWords) m.mostWords = s.mostWords;
  }
}

// One element's letter codes appended to the run; false when a character
// has no letter code or the run would pass `room`.
bool codeElement(const Engine& e, const LX_ELEMENT& el, uint8_t* run, size_t& length, size_t room) {
  if (!el.lx_data_p || el.lx_data_len == 0) return false;
  for (uint16_t i = 0; i < el.lx_data_len; ++i) {
    uint16_t v = e.letterMap ? e.letterMap[el.lx_data_p[i]] : 0;
    if (v == 0 || v >= 256 || v == kLetterInvalid || length >= room) return false;
    run[length++] = static_cast<uint8_t>(v);
  }
  return true;
}

// The run from element `first`: its last element and the letter ends of
// each element in `ends`. 0 when the first element is not a word.
uint16_t buildRun(const Engine& e, const MultiDicts& m, uint16_t first, uint8_t* run, size_t* ends) {
  size_t length = 0;
  uint16_t last = 0;
  for (uint16_t k = first; k <= e.elementCount; ++k) {
    size_t room = k == first ? multiword::kMaxEntry : m.longest;
    if (k > first) {
      if (static_cast<size_t>(k - first) >= m.mostWords || length + 1 >= room) break;
      run[length++] = multiword::kJoin;
    }
    size_t before = length;
    if (!codeElement(e, e.elements[k - 1], run, length, room)) {
      if (k == first) return 0;
      length = before - 1;
      break;
    }
    ends[k - first] = length;
    last = k;
  }
  return last;
}

bool separator(const LX_ELEMENT& el) { return el.lx_trail == kClassJoin || el.lx_trail == kClassBreak; }

// The first dictionary that holds the run: its section and the entry. The
// dictionaries that ask for it are then searched for the run as their
// language's letter rewrites give it.
bool lookUpRun(Engine& e, const MultiDicts& m, const uint8_t* run, size_t length, int& dict, long& entry) {
  for (int i = 0; i < m.count; ++i) {
    entry = findMultiWord(e, m.sections[i], run, length);
    if (entry >= 0) return dict = i, true;
  }
  for (int i = 0; i < m.count; ++i) {
    entry = NlpMultiWordSecondStep(e, m.sections[i], run, length);
    if (entry >= 0) return dict = i, true;
  }
  return false;
}

void markRun(Engine& e, uint16_t first, uint16_t last, uint8_t attribute) {
  for (uint16_t k = first; k <= last; ++k) {
    LX_ELEMENT& el = e.elements[k - 1];
    if (k != last && (el.lx_type & 1)) continue;
    el.lx_databyte = attribute;
    el.lx_rc = attribute ? uint16_t{kStatusOk} : kStatusAttributeOff;
  }
}

// Looks up the runs from element `first`, shortening from the end: the
// element after the last one it settled.
uint16_t settleFrom(Engine& e, const MultiDicts& m, uint16_t first) {
  uint8_t run[multiword::kMaxEntry + 1];
  size_t ends[256];  // one per element of the run: at most an entry's words (a byte)
  uint16_t last = m.count ? buildRun(e, m, first, run, ends) : 0;
  if (m.count && last == 0) {
    e.elements[first - 1].lx_rc = kStatusBadWord;  // not a word
    return first + 1;
  }
  if (m.count == 0) {
    e.elements[first - 1].lx_rc = kStatusNoMultiDict;
    return first + 1;
  }
  while (true) {
    int dict = 0;
    long entry = -1;
    if (lookUpRun(e, m, run, ends[last - first], dict, entry)) {
      markRun(e, first, last, NlpReadEntryAttribute(e, m.sections[dict], static_cast<uint32_t>(entry)));
      return last + 1;
    }
    if (last == first) break;
    // Shorten from the end, never onto a joining or breaking element.
    do --last;
    while (last > first && separator(e.elements[last - 1]));
  }
  e.elements[first - 1].lx_rc = kStatusNotFound;
  return first + 1;
}

}  // namespace

void NlpEngineKind14(Engine& e, EngineRequest&) {
  MultiDicts m;
  openSections(e, m);
  for (uint16_t k = 1; k <= e.elementCount; k = settleFrom(e, m, k)) e.element = k;
  e.status = e.elements[e.elementCount - 1].lx_rc;  // every element is settled
}

}  // namespace qvx::lex::engine
