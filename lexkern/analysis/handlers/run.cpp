// Runs of words joined by hyphens or slashes: collected from the unit,
// then joined into one token after its records have been made.
#include "run.h"

namespace qvx::lex::hand {

using namespace tok;

namespace {

constexpr uint16_t kTypeLineEnd = 2;

// A word a separator may join: a single-byte text token that is not a
// delimiter only.
bool isWord(const TokenRecord* t) { return plainText(t) && t->content != 8; }

TokenRecord* neighbour(Frame& f, TokenRecord* t, bool forward) {
  if (t == (forward ? f.last : f.first)) return nullptr;
  TokenRecord* out = nullptr;
  if ((forward ? NlpNextTokenOf(f.ctx, t, out) : NlpPrevTokenOf(f.ctx, t, out)) != kRcOk) return nullptr;
  return out;
}

// Each token's text follows the one before it in the same buffer.
bool contiguous(const Run& run) {
  for (size_t i = 1; i < run.tokens.size(); ++i) {
    const TokenRecord* a = run.tokens[i - 1];
    if (run.tokens[i]->text != a->text + a->length + a->trail) return false;
  }
  return true;
}

}  // namespace

std::string textOf(const TokenRecord* t) {
  return t->text ? std::string(reinterpret_cast<const char*>(t->text), t->length) : std::string();
}

unsigned char byteOfCode(const Frame& f, uint16_t code) {
  for (int b = 1; b < 256; ++b)
    if (f.codes[b] == code) return static_cast<unsigned char>(b);
  return 0;
}

Run collectRun(Frame& f, TokenRecord* at, bool (*isSeparator)(Frame&, const TokenRecord*),
               bool lineEnds) {
  Run run;
  TokenRecord* before = neighbour(f, at, false);
  if (!isWord(before) || before->trail != 0) return run;
  run.parts.push_back(RunPart{before});
  run.tokens.push_back(before);
  TokenRecord* sep = at;
  for (uint32_t guard = 0; guard < kMaxWalk && sep && isSeparator(f, sep); ++guard) {
    TokenRecord* next = neighbour(f, sep, true);
    TokenRecord* lineEnd = nullptr;
    if (sep->trail != 0) {
      if (!lineEnds || !next || next->type != kTypeLineEnd) break;
      lineEnd = next;
      next = neighbour(f, next, true);
    }
    if (!isWord(next)) break;
    run.parts.back().separator = sep;
    run.parts.back().lineEnd = lineEnd != nullptr;
    run.lineEnds += lineEnd ? 1 : 0;
    run.tokens.push_back(sep);
    if (lineEnd) run.tokens.push_back(lineEnd);
    run.tokens.push_back(next);
    run.parts.push_back(RunPart{next});
    if (next->trail != 0) break;
    sep = neighbour(f, next, true);
  }
  if (run.parts.size() < 2) run = Run{};
  return run;
}

uint16_t joinRun(Frame& f, const Run& run, const JoinDescription& d) {
  Context& ctx = f.ctx;
  PoolMark mark = markPool(ctx, kPool1);
  auto fail = [&] {
    restorePool(mark);
    return kRcPoolFull;
  };
  // The records first: a copy of the joined word, and of the text after the
  // last kept separator.
  unsigned char* joined = nullptr;
  unsigned char* joinedRecord = nullptr;
  if (d.withJoined) {
    joined = copyText(ctx, reinterpret_cast<const unsigned char*>(d.joined.data()), d.joined.size());
    joinedRecord = joined ? newTextRecord(ctx, joined, static_cast<uint16_t>(d.joined.size())) : nullptr;
    if (!joinedRecord) return fail();
  }
  unsigned char* afterRecord = nullptr;
  unsigned char* atRecord = nullptr;
  if (d.after != std::string::npos) {
    // Without a joined word the run's words follow one another in the
    // source, so the first word's text is the joined text.
    std::string own;
    for (const TokenRecord* t : run.tokens) own += textOf(t);
    const std::string& whole = d.withJoined ? d.joined : own;
    size_t rest = whole.size() - d.after;
    unsigned char* afterCopy =
        copyText(ctx, reinterpret_cast<const unsigned char*>(whole.data()) + d.after, rest);
    // The byte after the separator where the joined text lies in one piece;
    // else (words of several elements) its copy's first byte.
    const unsigned char* at = afterCopy;
    if (d.withJoined && joined) at = joined + d.after;
    else if (contiguous(run)) at = run.tokens.front()->text + d.after;
    afterRecord = afterCopy ? newTextRecord(ctx, afterCopy, static_cast<uint16_t>(rest)) : nullptr;
    atRecord = afterRecord ? newTextRecord(ctx, at, static_cast<uint16_t>(d.after + 1)) : nullptr;
    if (!atRecord) return fail();
  }
  auto joins = static_cast<uint32_t>(run.tokens.size() - 1);
  if (!reserveRecords(ctx, mark, joins, 2 * joins + 3 + static_cast<uint32_t>(d.extra.size())))
    return kRcPoolFull;

  TokenRecord* into = run.tokens.front();
  for (size_t i = 1; i < run.tokens.size(); ++i) {
    TokenRecord* out = nullptr;
    TokenRecord* next = run.tokens[i];
    if (NlpJoinTokens(ctx, into, next, out) != kRcOk) return kRcPoolFull;  // reserved: not reached
    followJoin(f, into, next, out);
    into = out;
  }
  f.current = into;
  if (joinedRecord) {
    NlpAddProperty(ctx, into, prop::kJoinedWord, reinterpret_cast<uintptr_t>(joinedRecord), 0);
    into->flags |= kFlagJoinedWord;
  }
  if (atRecord) {
    NlpAddProperty(ctx, into, prop::kAfterHyphenAt, reinterpret_cast<uintptr_t>(atRecord), 0);
    NlpAddProperty(ctx, into, prop::kAfterHyphen, reinterpret_cast<uintptr_t>(afterRecord), 0);
    into->flags |= kFlagAfterHyphen;
  }
  for (auto [id, value] : d.extra) NlpAddProperty(ctx, into, id, value, 0);
  return kChanged;
}

}  // namespace qvx::lex::hand
