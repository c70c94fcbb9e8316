// Function 769: words written without blanks next to a piece of kind 5 are
// delivered unanalysed, the consecutive ones joined into one word of at
// most 255 bytes; the piece itself as an output token of type 5.
#include <algorithm>
#include <cstring>

#include "analysis.h"
#include "context/context.h"
#include "tokencodes.h"

namespace qvx::lex::pipe {

using tok::TokenRecord;

namespace {

bool has(Context& ctx, const TokenRecord* t, uint16_t id) {
  return tok::NlpFindProperty(ctx, t, id) != nullptr;
}

// A token that breaks a run of pieces.
bool isBreak(AnalysisContext& ac, const TokenRecord* t) {
  Context& ctx = *ac.context;
  bool noLookup = has(ctx, t, kPropNoLookup);
  bool classes = has(ctx, t, kPropClassValue);
  if (noLookup && classes) return true;
  if (t->length == 1 && t->text) {
    unsigned char c = t->text[0];
    if (c == ac.hyphen || c == ac.multiSeparator || c == ac.punctuation) return false;
  }
  return has(ctx, t, kPropAbbreviation) || (noLookup && t->type == kTypeSegment);
}

// Whether a piece follows before the first token with trailing blanks or a
// break.
bool pieceAhead(AnalysisContext& ac, TokenRecord* t) {
  Context& ctx = *ac.context;
  for (uint32_t guard = 0; t->trail == 0 && guard < tok::kMaxWalk; ++guard) {
    TokenRecord* next = nullptr;
    if (tok::NlpNextTokenOf(ctx, t, next) != kOk || !next) return false;
    if (next->type == kTypePiece) return true;
    if (isBreak(ac, next)) return false;
    t = next;
  }
  return false;
}

// Trailing blanks end a run.
void endRunAtBlanks(AnalysisContext& ac) {
  if (ac.trail == 0) return;
  ac.pendingJoin = 0;
  ac.joinedLength = 0;
  ac.joinedToken = nullptr;
  ++ac.wordNumber;
}

uint16_t piece(AnalysisContext& ac) {
  if (uint16_t rc = emitToken(ac, kOutPiece); rc != kOk) return rc;
  if (uint16_t rc = NlpAttachResult(ac, kPropWord, kClassNone, ac.text, ac.textLength); rc != kOk)
    return rc;
  ac.joinedLength = 0;
  ac.joinedToken = nullptr;
  ac.pendingJoin = 1;
  endRunAtBlanks(ac);
  return kOk;
}

// The token's text (its alternate text when it has one) added to the run;
// the run's earlier output token gives way to the new one.
uint16_t join(AnalysisContext& ac, TokenRecord* token) {
  Context& ctx = *ac.context;
  const unsigned char* text = ac.text;
  uint16_t length = ac.textLength;
  if (const tok::PropertyRecord* alt = tok::NlpFindProperty(ctx, token, kPropAltText))
    readAltText(*alt, text, length);
  uint16_t before = ac.joinedLength;
  size_t n = std::min<size_t>(length, kMaxText - before);
  if (n && text) std::memcpy(ac.joined + before, text, n);
  ac.joinedLength = static_cast<uint16_t>(before + n);
  ac.text = ac.joined;
  ac.textLength = ac.joinedLength;
  uint16_t rc = NlpAttachResult(ac, kPropWord, kClassNone, ac.joined, ac.joinedLength);
  if (rc != kOk) {
    ac.joinedLength = before;  // the token comes again with the continuation
    return rc;
  }
  if (ac.joinedToken && tok::poolOf(ctx, ac.joinedToken) == tok::kPool1) tok::NlpUnlinkToken(ctx, ac.joinedToken);
  ac.joinedToken = ac.output;
  endRunAtBlanks(ac);
  return kOk;
}

}  // namespace

uint16_t NlpJoinPieces(AnalysisContext& ac, TokenRecord* token, bool& handled) {
  handled = false;
  if (token->type == kTypePiece) {
    handled = true;
    return piece(ac);
  }
  if (isBreak(ac, token)) {
    if (ac.pendingJoin) {
      ++ac.wordNumber;
      ac.pendingJoin = 0;
    }
  } else if (!ac.pendingJoin && pieceAhead(ac, token)) {
    ac.pendingJoin = 1;
  }
  if (!ac.pendingJoin) return kOk;
  handled = true;
  return join(ac, token);
}

}  // namespace qvx::lex::pipe
