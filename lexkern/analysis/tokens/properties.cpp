// Property chains of tokens: components first (id 1), then the others;
// adding, finding, removing and counting them.
#include "context/context.h"
#include "tokens.h"

namespace qvx::lex::tok {
namespace {

// The first property after the components (null when none).
PropertyRecord* firstOther(Context& ctx, const TokenRecord* token) {
  PropertyRecord* p = propertyAt(ctx, token->firstProperty);
  for (uint32_t steps = 0; p && p->id == kPropComponent && steps < kMaxWalk; ++steps)
    p = propertyAt(ctx, p->next);
  return p;
}

// The search includes `p` itself, and id 0 matches any property.
PropertyRecord* matching(Context& ctx, PropertyRecord* p, uint16_t id) {
  for (uint32_t steps = 0; p && steps < kMaxWalk; ++steps) {
    if (id == 0 || p->id == id) return p;
    p = propertyAt(ctx, p->next);
  }
  return nullptr;
}

}  // namespace

// The property is not linked yet; null means that the pool had no room.
PropertyRecord* NlpNewProperty(Context& ctx, uint16_t id, uintptr_t value, int pool) {
  PropertyRecord* p = takePropertyRecord(ctx, pool);
  if (p) *p = PropertyRecord{0, id, value};
  return p;
}

// Null when the chain does not start with a component. Otherwise this is the point where
// takeChains cuts the chain and where NlpAddProperty inserts at position 1.
PropertyRecord* lastComponentProperty(Context& ctx, const TokenRecord* token) {
  PropertyRecord* last = nullptr;
  PropertyRecord* p = propertyAt(ctx, token->firstProperty);
  for (uint32_t steps = 0; p && p->id == kPropComponent && steps < kMaxWalk; ++steps) {
    last = p;
    p = propertyAt(ctx, p->next);
  }
  return last;
}

PropertyRecord* lastProperty(Context& ctx, const TokenRecord* token) {
  PropertyRecord* p = propertyAt(ctx, token->firstProperty);
  for (uint32_t steps = 0; p && steps < kMaxWalk; ++steps) {
    PropertyRecord* next = propertyAt(ctx, p->next);
    if (!next) return p;
    p = next;
  }
  return p;
}

// Position 1 puts the property right after the components, any other position at the end. With the
// chain C1 C2 P and a new N, that gives C1 C2 N P or C1 C2 P N. When the pool is full the chain
// stays as it was.
uint16_t NlpAddProperty(Context& ctx, TokenRecord* token, uint16_t id, uintptr_t value,
                        int position) {
  if (!token) return kRcBadToken;
  PropertyRecord* added = NlpNewProperty(ctx, id, value, poolOf(ctx, token));
  if (!added) return kRcPoolFull;
  LX_HTOKEN self = handleOf(ctx, added);
  PropertyRecord* after = position == 1 || token->firstProperty == 0
                              ? lastComponentProperty(ctx, token)
                              : lastProperty(ctx, token);
  // The link is the field that will name the new property, either in the record before it or in
  // the token, so an empty chain needs no branch of its own. Its old value has to be copied to
  // added->next before it is overwritten.
  LX_HTOKEN& link = after ? after->next : token->firstProperty;
  added->next = link;
  link = self;
  return kRcOk;
}

// Starts behind the leading components, so id 0 gives the first property that is not one of them.
PropertyRecord* NlpFindProperty(Context& ctx, const TokenRecord* token, uint16_t id) {
  return matching(ctx, firstOther(ctx, token), id);
}

// Unlike NlpFindProperty this does not skip components: from a component, id 0 gives the next
// record in the chain, which may be another component.
PropertyRecord* NlpNextPropertyId(Context& ctx, const PropertyRecord* from, uint16_t id) {
  return matching(ctx, propertyAt(ctx, from->next), id);
}

// Leading components are never removed, even with id 0, which together with `all` clears
// everything behind them.
void NlpRemoveProperties(Context& ctx, TokenRecord* token, uint16_t id, bool all) {
  PropertyRecord* before = lastComponentProperty(ctx, token);
  LX_HTOKEN* link = before ? &before->next : &token->firstProperty;
  // `link` points at the field that names the current record. After a removal that field already
  // names the successor, so `link` moves on only when a record is kept.
  for (uint32_t steps = 0; steps < kMaxWalk; ++steps) {
    PropertyRecord* p = propertyAt(ctx, *link);
    if (!p) return;
    if (id != 0 && p->id != id) {
      link = &p->next;
      continue;
    }
    *link = p->next;
    releasePropertyRecord(ctx, p);
    if (!all) return;
  }
}

// Counts the leading run of component properties, whether or not their handles still name a token.
uint32_t componentCount(Context& ctx, const TokenRecord* token) {
  uint32_t n = 0;
  PropertyRecord* p = propertyAt(ctx, token->firstProperty);
  while (p && p->id == kPropComponent && n < kMaxWalk) {
    ++n;
    p = propertyAt(ctx, p->next);
  }
  return n;
}

// Components are numbered from 1. Both n = 0 and a number past the last one give null.
TokenRecord* componentAt(Context& ctx, const TokenRecord* token, uint32_t n) {
  PropertyRecord* p = propertyAt(ctx, token->firstProperty);
  for (uint32_t i = 1; p && p->id == kPropComponent && i <= kMaxWalk; ++i) {
    if (i == n) return tokenAt(ctx, static_cast<LX_HTOKEN>(p->value));
    p = propertyAt(ctx, p->next);
  }
  return nullptr;
}

}  // namespace qvx::lex::tok
