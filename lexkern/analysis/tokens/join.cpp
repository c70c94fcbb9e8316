// Joins of two neighbouring tokens: a simple merge of adjoining text, or a
// compound token whose components are the two. Records are taken before any
// link changes, so a full pool leaves the list as it was.
#include "chain.h"
#include "context/context.h"

namespace qvx::lex::tok {
namespace {

// The rule of the simple merge: two simple text tokens of one width, the
// second's text right after the first's text and blanks.
bool adjoins(const TokenRecord& a, const TokenRecord& b) {
  return a.type == kTypeText && b.type == kTypeText && !isCompound(a) && !isCompound(b) &&
         (a.flags & kFlagTwoByte) == (b.flags & kFlagTwoByte) && a.length != 0 && a.text &&
         b.text == a.text + a.length + a.trail;
}

PropertyRecord* chainLast(Context& ctx, LX_HTOKEN first) {
  PropertyRecord* p = propertyAt(ctx, first);
  for (uint32_t steps = 0; p && steps < kMaxWalk; ++steps) {
    PropertyRecord* next = propertyAt(ctx, p->next);
    if (!next) break;
    p = next;
  }
  return p;
}

// `keep` takes in the text and properties of its neighbour `gone`;
// `goneFirst` when gone's text comes first. Gone is unlinked and freed.
void merge(Context& ctx, TokenRecord& keep, TokenRecord& gone, bool goneFirst) {
  TokenRecord& first = goneFirst ? gone : keep;
  TokenRecord& second = goneFirst ? keep : gone;
  uint16_t length = static_cast<uint16_t>(first.length + first.trail + second.length);
  Chain props{first.firstProperty, chainLast(ctx, first.firstProperty)};
  appendChain(props, Chain{second.firstProperty, chainLast(ctx, second.firstProperty)});
  keep.text = first.text;
  keep.length = length;
  keep.trail = second.trail;
  keep.firstProperty = props.first;
  keep.content |= gone.content;
  keep.flags |= gone.flags;
  gone.firstProperty = 0;
  NlpUnlinkToken(ctx, &gone);
  NlpFreeToken(ctx, &gone);
}

// Neither is compound and their text does not adjoin: a new compound token
// takes their place.
uint16_t makeCompound(Context& ctx, TokenRecord& a, TokenRecord& b, TokenRecord*& out) {
  int pool = poolOf(ctx, &a);
  PoolMark mark = markPool(ctx, pool);
  TokenRecord* c = takeTokenRecord(ctx, pool);
  PropertyRecord* pa = c ? takePropertyRecord(ctx, pool) : nullptr;
  PropertyRecord* pb = pa ? takePropertyRecord(ctx, pool) : nullptr;
  if (!pb) {
    restorePool(mark);
    return kRcPoolFull;
  }
  *pa = PropertyRecord{0, kPropComponent, handleOf(ctx, &a)};
  *pb = PropertyRecord{0, kPropComponent, handleOf(ctx, &b)};
  Chain components = chainOf(ctx, pa), others, ignored;
  appendChain(components, chainOf(ctx, pb));
  takeChains(ctx, a, ignored, others);
  Chain bOthers;
  takeChains(ctx, b, ignored, bOthers);
  appendChain(others, bOthers);
  *c = TokenRecord{a.type, 0, a.prev, b.next, nullptr, 0, 0, kFlagCompound, 0};
  setChains(*c, components, others);
  LX_HTOKEN self = handleOf(ctx, c);
  if (TokenRecord* prev = tokenAt(ctx, a.prev)) prev->next = self;
  if (TokenRecord* next = tokenAt(ctx, b.next)) next->prev = self;
  refreshCompound(ctx, *c);
  out = c;
  return kRcOk;
}

// Both compound: B's components follow A's, B's other properties follow A's.
void joinCompounds(Context& ctx, TokenRecord& a, TokenRecord& b) {
  Chain aParts, aOthers, bParts, bOthers;
  takeChains(ctx, a, aParts, aOthers);
  takeChains(ctx, b, bParts, bOthers);
  appendChain(aParts, bParts);
  appendChain(aOthers, bOthers);
  setChains(a, aParts, aOthers);
  b.flags &= static_cast<uint16_t>(~kFlagCompound);
  NlpUnlinkToken(ctx, &b);
  NlpFreeToken(ctx, &b);
  refreshCompound(ctx, a);
}

// The compound takes in text that follows its last component (a further
// component, or more of the last one): its fields grow by that alone, so a
// word of many pieces costs no walk over its components at each join.
struct Extension {
  uint16_t trail;
  uint16_t length;
  uint16_t content;
  uint16_t flags;
};

Extension extensionOf(const TokenRecord& t) { return {t.trail, t.length, t.content, t.flags}; }

void extend(TokenRecord& compound, const Extension& b) {
  uint32_t length = uint32_t{compound.length} + compound.trail + b.length;
  compound.length = static_cast<uint16_t>(length > UINT16_MAX ? UINT16_MAX : length);
  compound.trail = b.trail;
  compound.content |= b.content;
  compound.flags = static_cast<uint16_t>(compound.flags | b.flags | kFlagCompound);
}

// A compound A and a simple B after it, A's last component property known:
// B is merged into the last component or becomes a further one.
uint16_t appendPiece(Context& ctx, TokenRecord& a, PropertyRecord& lastPart, TokenRecord& b,
                     PropertyRecord*& newLast) {
  newLast = &lastPart;
  Extension grown = extensionOf(b);
  TokenRecord* last = tokenAt(ctx, static_cast<LX_HTOKEN>(lastPart.value));
  if (last && adjoins(*last, b)) {
    merge(ctx, *last, b, false);
  } else {
    PropertyRecord* p = takePropertyRecord(ctx, poolOf(ctx, &a));
    if (!p) return kRcPoolFull;
    *p = PropertyRecord{lastPart.next, kPropComponent, handleOf(ctx, &b)};
    lastPart.next = handleOf(ctx, p);
    Chain ignored, others;
    takeChains(ctx, b, ignored, others);
    if (others.first) {
      // B's own properties go to the end of A's chain.
      Chain all{a.firstProperty, lastProperty(ctx, &a)};
      appendChain(all, others);
      a.firstProperty = all.first;
    }
    NlpUnlinkToken(ctx, &b);
    newLast = p;
  }
  extend(a, grown);
  return kRcOk;
}

// A simple token becomes a further component of a compound one, at its end
// (`atEnd`) or at its start; its own properties join the compound's.
uint16_t addComponent(Context& ctx, TokenRecord& compound, TokenRecord& simple, bool atEnd) {
  PropertyRecord* p = takePropertyRecord(ctx, poolOf(ctx, &compound));
  if (!p) return kRcPoolFull;
  *p = PropertyRecord{0, kPropComponent, handleOf(ctx, &simple)};
  Chain parts, others, ignored, simpleOthers;
  takeChains(ctx, compound, parts, others);
  takeChains(ctx, simple, ignored, simpleOthers);
  if (atEnd) {
    appendChain(parts, chainOf(ctx, p));
    appendChain(others, simpleOthers);
  } else {
    Chain front = chainOf(ctx, p);
    appendChain(front, parts);
    parts = front;
    appendChain(simpleOthers, others);
    others = simpleOthers;
  }
  setChains(compound, parts, others);
  NlpUnlinkToken(ctx, &simple);
  refreshCompound(ctx, compound);
  return kRcOk;
}

}  // namespace

void takeChains(Context& ctx, TokenRecord& token, Chain& components, Chain& others) {
  components = {};
  others = {};
  if (PropertyRecord* last = lastComponentProperty(ctx, &token)) {
    components = {token.firstProperty, last};
    others.first = last->next;
    last->next = 0;
  } else {
    others.first = token.firstProperty;
  }
  others.last = chainLast(ctx, others.first);
  token.firstProperty = 0;
}

void appendChain(Chain& to, const Chain& from) {
  if (!from.first) return;
  if (to.last)
    to.last->next = from.first;
  else
    to.first = from.first;
  to.last = from.last;
}

Chain chainOf(Context& ctx, PropertyRecord* property) {
  property->next = 0;
  return Chain{handleOf(ctx, property), property};
}

void setChains(TokenRecord& token, Chain components, const Chain& others) {
  appendChain(components, others);
  token.firstProperty = components.first;
}

void refreshCompound(Context& ctx, TokenRecord& compound) {
  uint32_t length = 0;
  uint16_t content = 0, flags = 0, trail = 0;
  unsigned char* text = nullptr;
  bool first = true;
  // One pass: each component's blanks count when another follows it.
  PropertyRecord* p = propertyAt(ctx, compound.firstProperty);
  for (uint32_t steps = 0; p && p->id == kPropComponent && steps < kMaxWalk; ++steps) {
    if (const TokenRecord* c = tokenAt(ctx, static_cast<LX_HTOKEN>(p->value))) {
      if (!text) text = c->text;
      length += (first ? 0 : trail) + c->length;
      first = false;
      trail = c->trail;
      content |= c->content;
      flags |= c->flags;
    }
    p = propertyAt(ctx, p->next);
  }
  compound.text = text;
  compound.length = static_cast<uint16_t>(length > UINT16_MAX ? UINT16_MAX : length);
  compound.trail = trail;
  compound.content = content;
  compound.flags = static_cast<uint16_t>(flags | kFlagCompound);
}

uint16_t NlpJoinNextPiece(Context& ctx, TokenRecord* word, TokenRecord* piece,
                          PropertyRecord*& lastPart, TokenRecord*& out) {
  out = nullptr;
  if (!word || !piece) return kRcBadToken;
  if (!isCompound(*word) || isCompound(*piece) || !lastPart) {
    uint16_t rc = NlpJoinTokens(ctx, word, piece, out);
    lastPart = rc == kRcOk && out && isCompound(*out) ? lastComponentProperty(ctx, out) : nullptr;
    return rc;
  }
  PropertyRecord* newLast = nullptr;
  uint16_t rc = appendPiece(ctx, *word, *lastPart, *piece, newLast);
  if (rc != kRcOk) return rc;
  lastPart = newLast;
  out = word;
  return kRcOk;
}

uint16_t NlpJoinTokens(Context& ctx, TokenRecord* first, TokenRecord* second, TokenRecord*& out) {
  out = nullptr;
  if (!first || !second) return kRcBadToken;
  TokenRecord& a = *first;
  TokenRecord& b = *second;
  if (!isCompound(a) && !isCompound(b)) {
    if (!adjoins(a, b)) return makeCompound(ctx, a, b, out);
    merge(ctx, a, b, false);
    out = &a;
    return kRcOk;
  }
  if (isCompound(a) && isCompound(b)) {
    joinCompounds(ctx, a, b);
    out = &a;
    return kRcOk;
  }
  if (isCompound(a)) {
    PropertyRecord* lastPart = lastComponentProperty(ctx, &a);
    PropertyRecord* newLast = nullptr;
    uint16_t rc = lastPart ? appendPiece(ctx, a, *lastPart, b, newLast) : addComponent(ctx, a, b, true);
    out = rc == kRcOk ? &a : nullptr;
    return rc;
  }
  TokenRecord* firstPart = componentAt(ctx, &b, 1);
  uint16_t rc = kRcOk;
  if (firstPart && adjoins(a, *firstPart))
    merge(ctx, *firstPart, a, true);
  else
    rc = addComponent(ctx, b, a, false);
  if (rc == kRcOk) refreshCompound(ctx, b);
  out = rc == kRcOk ? &b : nullptr;
  return rc;
}

}  // namespace qvx::lex::tok
