// The segmenter's candidate list as the Japanese look-ups fill it.
#include <algorithm>
#include <new>

#include "jalookup.h"

namespace qvx::lex {

bool JaCandidates::add(uint32_t length, uint32_t category, uint32_t kind) noexcept {
  try {
    items.push_back({position, length, category, dict, kind});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void JaCandidates::withdraw(uint32_t length, uint32_t kind) noexcept {
  std::erase_if(items, [&](const JaCandidate& c) {
    return c.position == position && c.length == length && c.kind == kind;
  });
}

}  // namespace qvx::lex
