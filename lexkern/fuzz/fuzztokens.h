// What the language handlers' fuzz targets share: a token list cut from
// arbitrary bytes and the check that its links stay whole.
#pragma once
#include <cstdint>
#include <vector>

#include "analysis/tokens/tokens.h"

namespace qvx::lex::fuzz {

// Runs of bytes that `inRun` accepts are one token (with `runFlags`), every
// other byte a token of its own; a blank is a trail count and a line feed a
// line-end element (type 2). False when no token was made.
template <typename InRun>
bool cutTokens(Context& ctx, std::vector<unsigned char>& text, InRun inRun, uint16_t runFlags) {
  using namespace qvx::lex::tok;
  TokenRecord* last = nullptr;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    if (c == ' ') {
      if (last && last->trail < 0xFFFF) ++last->trail;
      ++i;
      continue;
    }
    size_t n = 1;
    bool run = inRun(c);
    if (run)
      while (i + n < text.size() && inRun(text[i + n]) && n < 0xFFFF) ++n;
    uint16_t type = c == '\n' ? 2 : kTypeText;
    TokenRecord* t = NlpNewToken(ctx, type, 0, run ? runFlags : 0, text.data() + i,
                                 static_cast<uint16_t>(n), 0);
    if (!t) return last != nullptr;
    if (type == kTypeText) refreshContent(ctx, *t);
    NlpAppendToken(ctx, t);
    last = t;
    i += n;
  }
  return last != nullptr;
}

// Every link of the list answers its neighbour's, within a bounded walk.
inline bool listWhole(Context& ctx) {
  using namespace qvx::lex::tok;
  TokenRecord* head = NlpListHead(ctx);
  TokenRecord* at = head;
  for (uint32_t steps = 0; steps <= kMaxWalk; ++steps) {
    TokenRecord* next = tokenAt(ctx, at->next);
    if (!next || tokenAt(ctx, next->prev) != at) return false;
    if (next == head) return true;
    at = next;
  }
  return false;
}

}  // namespace qvx::lex::fuzz
