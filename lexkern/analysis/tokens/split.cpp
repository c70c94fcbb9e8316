// Splits of a token after n bytes: a simple token in two, or a compound's
// components cut at a component boundary (splitting the component that holds
// the point first). Records are taken before any link changes.
#include <vector>

#include "chain.h"
#include "context/context.h"

namespace qvx::lex::tok {
namespace {

// Cuts a simple token after `at` bytes into itself and `rest` (unlinked).
void cutSimple(Context& ctx, TokenRecord& t, uint16_t at, TokenRecord& rest) {
  rest = TokenRecord{t.type, t.trail, 0, 0, t.text ? t.text + at : nullptr,
                     static_cast<uint16_t>(t.length - at), 0, t.flags, 0};
  t.length = at;
  t.trail = 0;
  refreshContent(ctx, t);
  refreshContent(ctx, rest);
}

// Where the point falls: the component index and the bytes of it that stay
// in the first part.
struct Point {
  size_t index = 0;
  uint16_t offset = 0;
  bool found = false;
};

Point findPoint(Context& ctx, const std::vector<PropertyRecord*>& parts, uint32_t n,
                uint16_t selector) {
  int64_t rest = n;
  for (size_t i = 0; i < parts.size(); ++i) {
    const TokenRecord* c = tokenAt(ctx, static_cast<LX_HTOKEN>(parts[i]->value));
    if (!c || !selected(c->type, selector)) continue;
    if (rest <= c->length) return Point{i, static_cast<uint16_t>(rest), true};
    rest -= c->length;
    if (rest <= c->trail) return Point{i, c->length, true};  // in its blanks
    rest -= c->trail;
  }
  return Point{};
}

TokenRecord* partToken(Context& ctx, const PropertyRecord* p) {
  return tokenAt(ctx, static_cast<LX_HTOKEN>(p->value));
}

uint16_t splitCompound(Context& ctx, TokenRecord& t, uint32_t n, uint16_t selector,
                       TokenRecord*& second) {
  std::vector<PropertyRecord*> parts;
  for (PropertyRecord* p = propertyAt(ctx, t.firstProperty);
       p && p->id == kPropComponent && parts.size() < kMaxWalk; p = propertyAt(ctx, p->next))
    parts.push_back(p);
  Point at = findPoint(ctx, parts, n, selector);
  if (!at.found) return kRcBadSplit;
  TokenRecord* holder = partToken(ctx, parts[at.index]);
  bool inside = at.offset < holder->length;
  size_t restStart = at.index + 1;
  size_t restCount = parts.size() - restStart + (inside ? 1 : 0);
  if (restCount == 0) return kRcBadSplit;  // the point ends the token: nothing to split off
  bool restSingle = restCount == 1;

  int pool = poolOf(ctx, &t);
  PoolMark mark = markPool(ctx, pool);
  TokenRecord* piece = inside ? takeTokenRecord(ctx, pool) : nullptr;
  TokenRecord* compound = !restSingle ? takeTokenRecord(ctx, pool) : nullptr;
  PropertyRecord* piecePart = inside && !restSingle ? takePropertyRecord(ctx, pool) : nullptr;
  if ((inside && !piece) || (!restSingle && !compound) || (inside && !restSingle && !piecePart)) {
    restorePool(mark);
    return kRcPoolFull;
  }

  Chain front, others, tail;
  takeChains(ctx, t, front, others);
  if (inside) cutSimple(ctx, *holder, at.offset, *piece);
  // The first part keeps components up to the holder, the rest go on.
  front.last = parts[at.index];
  if (restStart < parts.size()) tail = Chain{handleOf(ctx, parts[restStart]), parts.back()};
  parts[at.index]->next = 0;
  if (piecePart) {
    *piecePart = PropertyRecord{0, kPropComponent, handleOf(ctx, piece)};
    Chain head = chainOf(ctx, piecePart);
    appendChain(head, tail);
    tail = head;
  }

  if (restSingle) {
    second = inside ? piece : partToken(ctx, parts[restStart]);
    if (!inside) releasePropertyRecord(ctx, parts[restStart]);
  } else {
    *compound = TokenRecord{t.type, 0, 0, 0, nullptr, 0, 0, kFlagCompound, tail.first};
    refreshCompound(ctx, *compound);
    second = compound;
  }
  NlpInsertTokenAfter(ctx, &t, second);

  if (at.index == 0) {
    // One component left: it stands for itself again, with the compound's
    // other properties.
    TokenRecord* only = partToken(ctx, parts[0]);
    releasePropertyRecord(ctx, parts[0]);
    Chain ignored, onlyOthers;
    takeChains(ctx, *only, ignored, onlyOthers);
    appendChain(onlyOthers, others);
    only->firstProperty = onlyOthers.first;
    NlpInsertTokenAfter(ctx, &t, only);
    NlpUnlinkToken(ctx, &t);
    t.flags &= static_cast<uint16_t>(~kFlagCompound);
    releaseTokenRecord(ctx, &t);
  } else {
    setChains(t, front, others);
    refreshCompound(ctx, t);
  }
  return kRcOk;
}

}  // namespace

uint16_t NlpSplitToken(Context& ctx, TokenRecord* token, uint32_t count, uint16_t selector,
                       TokenRecord*& second) {
  second = nullptr;
  if (!token) return kRcBadToken;
  uint16_t length = tokenLength(ctx, *token, selector);
  if (count == 0 || count > length) return kRcBadSplit;
  if (isCompound(*token)) return splitCompound(ctx, *token, count, selector, second);
  TokenRecord* rest = takeTokenRecord(ctx, poolOf(ctx, token));
  if (!rest) return kRcPoolFull;
  cutSimple(ctx, *token, static_cast<uint16_t>(count), *rest);
  NlpInsertTokenAfter(ctx, token, rest);
  second = rest;
  return kRcOk;
}

}  // namespace qvx::lex::tok
