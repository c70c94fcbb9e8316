// The segmenter's candidate list as the Japanese look-ups fill it.
#include <algorithm>
#include <new>

#include "dict/japanese/jalookup.h"

namespace qvx::lex {

// Position and dictionary come from the list's own fields, which the look-ups leave unset. False
// means no memory, which they answer as 60.
bool JaCandidates::add(uint32_t length, uint32_t category, uint32_t kind) noexcept {
  try {
    items.push_back({position, length, category, dict, kind});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Compares no dictionary, so a word list's report drops same-length candidates of every indexed
// one at this position.
void JaCandidates::withdraw(uint32_t length, uint32_t kind) noexcept {
  std::erase_if(items, [&](const JaCandidate& c) {
    return c.position == position && c.length == length && c.kind == kind;
  });
}

// Borrows pointers into the dictionary's area, valid until NlpCloseJsDict frees it.
JaTables jsTables(const JsDict& d) {
  JaTables t;
  t.a = d.tables[0];
  t.b = d.tables[1];
  t.c = d.tables[2];
  t.d = d.tables[3];
  t.countA = d.tableCount[0];
  t.countB = d.tableCount[1];
  t.countC = d.tableCount[2];
  t.countD = d.tableCount[3];
  return t;
}

}  // namespace qvx::lex
