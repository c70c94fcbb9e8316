// The exported token queries: read-only walks of a context's token list by
// handle, each checking its context, its handle and its out pointers first.
#include "context/context.h"
#include "tokens.h"

namespace qvx::lex::tok {
namespace {

// The context and the token a query reads, or the answer it gives instead.
struct Target {
  Context* ctx = nullptr;
  // With kRcOk exactly one of `token` and `property` is set, according to the kind of record that
  // was asked for.
  TokenRecord* token = nullptr;
  PropertyRecord* property = nullptr;
  uint16_t rc = kRcOk;
};

// The context is checked before the handle, since the handle can only be resolved in that
// context's pools. A property handle that names no record is also answered with kRcBadToken.
Target targetOf(LX_HNLPSERV handle, LX_HTOKEN record, bool property) {
  Target t;
  t.ctx = findContext(handle);
  if (!t.ctx) {
    t.rc = kRcNoContext;
    return t;
  }
  if (property)
    t.property = propertyAt(*t.ctx, record);
  else
    t.token = tokenAt(*t.ctx, record);
  if (!t.property && !t.token) t.rc = kRcBadToken;
  return t;
}

Target tokenTarget(LX_HNLPSERV handle, LX_HTOKEN token) { return targetOf(handle, token, false); }
Target propertyTarget(LX_HNLPSERV handle, LX_HTOKEN property) {
  return targetOf(handle, property, true);
}

// A query that answers one field of a token.
template <typename Out, typename Read>
uint16_t readField(LX_HNLPSERV handle, LX_HTOKEN token, Out* out, Read read) {
  // A null out pointer is reported before the context is looked at. After that the answer is set
  // to 0 first, so a failed query leaves 0 and not the caller's old value.
  if (!out) return kRcNullArgument;
  *out = 0;
  Target t = tokenTarget(handle, token);
  if (t.rc == kRcOk) *out = static_cast<Out>(read(*t.ctx, *t.token));
  return t.rc;
}

// The neighbour is resolved only to learn whether it exists and is not the head. The handle given
// back is the link stored in the token, and at the end of the list it is 0 with kRcListEnd.
uint16_t neighbour(LX_HNLPSERV handle, LX_HTOKEN token, LX_HTOKEN* out, bool forward) {
  if (!out) return kRcNullArgument;
  *out = 0;
  Target t = tokenTarget(handle, token);
  if (t.rc != kRcOk) return t.rc;
  TokenRecord* found = nullptr;
  uint16_t rc = forward ? NlpNextTokenOf(*t.ctx, t.token, found) : NlpPrevTokenOf(*t.ctx, t.token, found);
  if (rc == kRcOk) *out = forward ? t.token->next : t.token->prev;
  return rc;
}

// Finding nothing is an answer of its own, handle 0 with kRcNoProperty, distinct from a bad
// handle.
uint16_t answerProperty(Context& ctx, PropertyRecord* found, LX_HTOKEN* out) {
  *out = found ? handleOf(ctx, found) : 0;
  return found ? kRcOk : kRcNoProperty;
}

}  // namespace
}  // namespace qvx::lex::tok

using namespace qvx::lex;
using namespace qvx::lex::tok;

// The head's own handle is accepted too, and its next is the first token.
LX_API LX_USHORT NlpGetNextToken(LX_HNLPSERV handle, LX_HTOKEN token, LX_HTOKEN* next) {
  return neighbour(handle, token, next, true);
}

LX_API LX_USHORT NlpGetPrevToken(LX_HNLPSERV handle, LX_HTOKEN token, LX_HTOKEN* prev) {
  return neighbour(handle, token, prev, false);
}

LX_API LX_USHORT NlpGetTokenType(LX_HNLPSERV handle, LX_HTOKEN token, LX_USHORT* type) {
  return readField(handle, token, type, [](Context&, const TokenRecord& t) { return t.type; });
}

// For a compound this is the trail count of its last component, as refreshCompound and extend keep
// it.
LX_API LX_USHORT NlpGetNumTrail(LX_HNLPSERV handle, LX_HTOKEN token, LX_USHORT* trail) {
  return readField(handle, token, trail, [](Context&, const TokenRecord& t) { return t.trail; });
}

LX_API LX_USHORT NlpGetContent(LX_HNLPSERV handle, LX_HTOKEN token, LX_USHORT* content) {
  return readField(handle, token, content, [](Context&, const TokenRecord& t) { return t.content; });
}

// A compound holds the flags of its components combined, plus kFlagCompound.
LX_API LX_USHORT NlpGetStringFlag(LX_HNLPSERV handle, LX_HTOKEN token, LX_USHORT* flags) {
  return readField(handle, token, flags, [](Context&, const TokenRecord& t) { return t.flags; });
}

// Gives the stored text pointer, not a copy. refreshCompound sets a compound's pointer to the text
// of its first component that has one.
LX_API LX_USHORT NlpGetStringAddr(LX_HNLPSERV handle, LX_HTOKEN token, LX_UPTR* address) {
  return readField(handle, token, address, [](Context&, const TokenRecord& t) {
    return reinterpret_cast<LX_UPTR>(t.text);
  });
}

LX_API LX_USHORT NlpGetTokenLen(LX_HNLPSERV handle, LX_HTOKEN token, LX_USHORT selector,
                                LX_USHORT* length) {
  return readField(handle, token, length, [selector](Context& ctx, const TokenRecord& t) {
    return tokenLength(ctx, t, selector);
  });
}

// A null buffer is accepted only with size 0. When the context or token is bad, the buffer is left
// unwritten.
LX_API LX_USHORT NlpGetString(LX_HNLPSERV handle, LX_HTOKEN token, void* buffer, LX_UINT size,
                              LX_USHORT selector) {
  if (!buffer && size > 0) return kRcNullArgument;
  Target t = tokenTarget(handle, token);
  if (t.rc == kRcOk) NlpTokenText(*t.ctx, *t.token, static_cast<unsigned char*>(buffer), size, selector);
  return t.rc;
}

LX_API LX_USHORT NlpGetBeginType(LX_HNLPSERV handle, LX_HTOKEN token, LX_UINT* type) {
  return readField(handle, token, type, [](Context& ctx, const TokenRecord& t) {
    return beginType(ctx, t);
  });
}

// A simple token answers 0 with kRcOk, not 1 for itself.
LX_API LX_USHORT NlpGetNumComponent(LX_HNLPSERV handle, LX_HTOKEN token, LX_UINT* count) {
  return readField(handle, token, count, [](Context& ctx, const TokenRecord& t) {
    return isCompound(t) ? componentCount(ctx, &t) : 0;
  });
}

// Both 0 and 1 ask for the first component. A simple token, or a number past the last component,
// gives back the token's own handle with kRcOk: asking a compound of two for its third returns the
// compound. Callers detect the end by comparing handles, not by the return code.
LX_API LX_USHORT NlpGetComponent(LX_HNLPSERV handle, LX_HTOKEN token, LX_UINT n,
                                 LX_HTOKEN* component) {
  return readField(handle, token, component, [token, n](Context& ctx, const TokenRecord& t) {
    TokenRecord* c = isCompound(t) ? componentAt(ctx, &t, n == 0 ? 1 : n) : nullptr;
    return c ? handleOf(ctx, c) : token;
  });
}

// Components are skipped here and are reached through NlpGetComponent; id 0 asks for the first
// other property.
LX_API LX_USHORT NlpGetFirstProperty(LX_HNLPSERV handle, LX_HTOKEN token, LX_UINT id,
                                     LX_HTOKEN* property) {
  if (!property) return kRcNullArgument;
  *property = 0;
  Target t = tokenTarget(handle, token);
  if (t.rc != kRcOk) return t.rc;
  // The test must come before the cast: 65536 would become 0 and match any property.
  if (id > UINT16_MAX) return kRcNoProperty;  // no record holds such an id
  return answerProperty(*t.ctx, NlpFindProperty(*t.ctx, t.token, static_cast<uint16_t>(id)), property);
}

LX_API LX_USHORT NlpGetNextProperty(LX_HNLPSERV handle, LX_HTOKEN property, LX_UINT id,
                                    LX_HTOKEN* next) {
  if (!next) return kRcNullArgument;
  *next = 0;
  // Checked ahead of the zero handle, so a bad context is reported first. Without the next test, a
  // zero handle would come back as kRcBadToken instead of kRcNullProperty.
  if (!findContext(handle)) return kRcNoContext;
  if (property == 0) return kRcNullProperty;
  Target t = propertyTarget(handle, property);
  if (t.rc != kRcOk) return t.rc;
  if (id > UINT16_MAX) return kRcNoProperty;
  // The search starts after the given property, so passing each result back in with the same id
  // walks all matches until kRcNoProperty.
  return answerProperty(*t.ctx, NlpNextPropertyId(*t.ctx, t.property, static_cast<uint16_t>(id)), next);
}

// Both out pointers are required, even if the caller wants only one answer. For a component
// property the value is the handle of the component token.
LX_API LX_USHORT NlpGetPval(LX_HNLPSERV handle, LX_HTOKEN property, LX_USHORT* id,
                            LX_UPTR* value) {
  if (!id || !value) return kRcNullArgument;
  *id = 0;
  *value = 0;
  Target t = propertyTarget(handle, property);
  if (t.rc != kRcOk) return t.rc;
  *id = t.property->id;
  *value = t.property->value;
  return kRcOk;
}
