// The circular token list: new tokens, links, unlinking, neighbours and the
// freeing of a token with its components and properties.
#include "context/context.h"
#include "tokens.h"

namespace qvx::lex::tok {
namespace {

// Components nest only as deep as joins and splits make them; deeper
// chains are damaged records, not followed.
constexpr int kMaxNesting = 16;

// Frees the components depth first, then the other properties, then the record itself. The list
// links are not touched, so a token still in the list has to go through NlpUnlinkToken first;
// merge and joinCompounds in join.cpp do it in that order.
void freeToken(Context& ctx, TokenRecord* token, int depth) {
  if (!token || depth > kMaxNesting) return;
  uint32_t steps = 0;
  // Runs only under kFlagCompound. joinCompounds takes the chains and clears that flag before it
  // frees the emptied token, so the components it moved stay alive.
  while (isCompound(*token) && steps++ < kMaxWalk) {
    PropertyRecord* p = propertyAt(ctx, token->firstProperty);
    if (!p || p->id != kPropComponent) break;
    freeToken(ctx, tokenAt(ctx, static_cast<LX_HTOKEN>(p->value)), depth + 1);
    // The next handle is read before the release, which writes the free-list link over the
    // record's first word.
    token->firstProperty = p->next;
    releasePropertyRecord(ctx, p);
  }
  steps = 0;
  while (PropertyRecord* p = propertyAt(ctx, token->firstProperty)) {
    if (steps++ >= kMaxWalk) break;
    token->firstProperty = p->next;
    releasePropertyRecord(ctx, p);
  }
  token->firstProperty = 0;
  releaseTokenRecord(ctx, token);
}

// The list is closed by its head, so meeting the head means there is no further token. A handle
// that names no record gets the same answer, and `out` is null in both cases.
uint16_t neighbour(Context& ctx, LX_HTOKEN handle, TokenRecord*& out) {
  out = tokenAt(ctx, handle);
  if (!out || out->type == kTypeHead) {
    out = nullptr;
    return kRcListEnd;
  }
  return kRcOk;
}

}  // namespace

// The token comes back unlinked and without properties, and `text` is stored as the pointer given.
// Null means that the pool had no room.
TokenRecord* NlpNewToken(Context& ctx, uint16_t type, uint16_t trail, uint16_t flags,
                         unsigned char* text, uint16_t length, uint16_t content, int pool) {
  TokenRecord* t = takeTokenRecord(ctx, pool);
  if (!t) return nullptr;
  *t = TokenRecord{type, trail, 0, 0, text, length, content, flags, 0};
  return t;
}

// `after` is looked up before token->next changes. In an empty list `token` and `after` are both
// the head, and its two links end up naming the new token.
void NlpInsertTokenAfter(Context& ctx, TokenRecord* token, TokenRecord* added) {
  TokenRecord* after = tokenAt(ctx, token->next);
  LX_HTOKEN self = handleOf(ctx, added);
  added->prev = handleOf(ctx, token);
  added->next = token->next;
  token->next = self;
  if (after) after->prev = self;
}

// The head's prev names the last token, or the head itself while the list is empty.
void NlpAppendToken(Context& ctx, TokenRecord* token) {
  TokenRecord* head = NlpListHead(ctx, poolOf(ctx, token));
  if (!head) return;
  TokenRecord* last = tokenAt(ctx, head->prev);
  NlpInsertTokenAfter(ctx, last ? last : head, token);
}

// The token keeps its own prev and next. A token that was never linked has zero in both, so
// nothing changes.
void NlpUnlinkToken(Context& ctx, TokenRecord* token) {
  TokenRecord* prev = tokenAt(ctx, token->prev);
  TokenRecord* next = tokenAt(ctx, token->next);
  if (prev) prev->next = token->next;
  if (next) next->prev = token->prev;
}

void NlpFreeToken(Context& ctx, TokenRecord* token) { freeToken(ctx, token, 0); }

uint16_t NlpNextTokenOf(Context& ctx, const TokenRecord* token, TokenRecord*& out) {
  return neighbour(ctx, token->next, out);
}

uint16_t NlpPrevTokenOf(Context& ctx, const TokenRecord* token, TokenRecord*& out) {
  return neighbour(ctx, token->prev, out);
}

}  // namespace qvx::lex::tok
