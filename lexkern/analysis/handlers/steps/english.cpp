// The English steps on words and delimiters: contractions split or marked,
// an apostrophe and s joined, words joined by slashes, and the American
// sign joined to its number.
#include "hyphen.h"
#include "analysis/handlers/walk/run.h"
#include "steps.h"

namespace qvx::lex::hand {

namespace {

using namespace tok;

constexpr uint16_t kS = 19, kD = 4, kM = 13, kT = 20, kN = 14, kR = 18, kE = 5, kV = 22, kL = 12;
namespace englishstep { constexpr uint32_t kMaxDepth = 16; }

bool isSingle(Frame& f, const TokenRecord* t, bool (*test)(uint16_t)) {
  return plainText(t) && t->length == 1 && test(codeOf(f, t->text[0]));
}
bool isSlashToken(Frame& f, const TokenRecord* t) { return isSingle(f, t, isSlashCode); }

// Where an ending starts ('s, 'd, 'm, 're, 've, 'll), or 0 for none.
size_t endingAt(const std::u16string& w) {
  size_t n = w.size();
  if (n > 2 && w[n - 2] == code::kApostrophe && (w[n - 1] == kS || w[n - 1] == kD || w[n - 1] == kM))
    return n - 2;
  if (n > 3 && w[n - 3] == code::kApostrophe) {
    char16_t a = w[n - 2], b = w[n - 1];
    if ((a == kR && b == kE) || (a == kV && b == kE) || (a == kL && b == kL)) return n - 3;
  }
  return 0;
}

// The immediate neighbour after `t` inside the unit, without blanks between.
TokenRecord* adjoiningNext(Frame& f, TokenRecord* t) {
  if (t == f.last || t->trail != 0) return nullptr;
  TokenRecord* out = nullptr;
  return NlpNextTokenOf(f.ctx, t, out) == kRcOk ? out : nullptr;
}
TokenRecord* adjoiningPrev(Frame& f, TokenRecord* t) {
  if (t == f.first) return nullptr;
  TokenRecord* out = nullptr;
  if (NlpPrevTokenOf(f.ctx, t, out) != kRcOk || out->trail != 0) return nullptr;
  return out;
}

// Joins a and b (neighbours, a first) and puts properties on the result:
// 73, or 76 with both as they were.
uint16_t joinPair(Frame& f, TokenRecord* a, TokenRecord* b,
                  std::initializer_list<std::pair<uint16_t, uintptr_t>> props) {
  PoolMark mark = markPool(f.ctx, kPool1);
  if (!reserveRecords(f.ctx, mark, 1, 2 + static_cast<uint32_t>(props.size()))) return kRcPoolFull;
  TokenRecord* out = nullptr;
  if (NlpJoinTokens(f.ctx, a, b, out) != kRcOk) return kRcPoolFull;  // reserved: not reached
  followJoin(f, a, b, out);
  f.current = out;
  for (auto [id, value] : props) NlpAddProperty(f.ctx, out, id, value, 0);
  return kChanged;
}

}  // namespace

uint16_t stepContraction(Frame& f) {
  TokenRecord* t = f.current;
  if (!plainText(t) || t->length <= 2 || f.depth >= englishstep::kMaxDepth) return kNothing;
  std::u16string w = codesOf(f, *t, true);
  size_t n = w.size();
  if (w[n - 2] == code::kApostrophe && w[n - 1] == kT && n > 3 && w[n - 3] == kN)
    return addOnce(f, t, prop::kNegation, 0);
  size_t at = endingAt(w);
  if (at == 0) return kNothing;
  PoolMark mark = markPool(f.ctx, kPool1);
  if (!reserveRecords(f.ctx, mark, 1, 1)) return kRcPoolFull;
  TokenRecord* ending = nullptr;
  uint16_t rc = NlpSplitToken(f.ctx, t, static_cast<uint32_t>(at), kSelectAll, ending);
  if (rc != kRcOk) return rc;
  if (f.last == t) f.last = ending;
  NlpRemoveProperties(f.ctx, ending, 0, true);
  NlpAddProperty(f.ctx, ending, prop::kApostropheEnding, 0, 0);
  f.current = t;
  ++f.depth;
  rc = f.handler(f);
  --f.depth;
  f.current = ending;
  return rc == kNothing ? kChanged : rc;
}

uint16_t stepApostropheS(Frame& f) {
  TokenRecord* t = f.current;
  if (!isSingle(f, t, [](uint16_t c) { return c == code::kApostrophe; })) return kNothing;
  TokenRecord* s = adjoiningNext(f, t);
  if (!isSingle(f, s, [](uint16_t c) { return c == kS || c == kS + 128; })) return kNothing;
  return joinPair(f, t, s, {{prop::kApostropheEnding, 0}});
}

uint16_t stepSlash(Frame& f) {
  if (!isSlashToken(f, f.current)) return kNothing;
  Run run = collectRun(f, f.current, isSlashToken, false);
  if (run.parts.empty()) return kNothing;
  // Described as hyphens within a line are: a slash never ends a line, so
  // there is no rejoined word (0x300A, flag 16), only the text after it.
  JoinDescription d = describeHyphenRun(f, run);
  d.extra.emplace_back(prop::kSlashJoined, 0);
  return joinRun(f, run, d);
}

uint16_t stepSignJoin(Frame& f) {
  TokenRecord* sign = f.current;
  if (!isSingle(f, sign, [](uint16_t c) { return c == code::kSign; })) return kNothing;
  auto isNumber = [](const TokenRecord* t) { return plainText(t) && (t->content == 4 || t->content == 12); };
  uintptr_t byte = sign->text[0];
  if (TokenRecord* after = adjoiningNext(f, sign); isNumber(after))
    return joinPair(f, sign, after,
                    {{prop::kSignJoined, 1}, {prop::kSign, byte}, {0x301E, after->length}});
  if (TokenRecord* before = adjoiningPrev(f, sign); isNumber(before))
    return joinPair(f, before, sign,
                    {{prop::kSignJoined, 2}, {prop::kSign, byte}, {0x301E, before->length}});
  return kNothing;
}

}  // namespace qvx::lex::hand
