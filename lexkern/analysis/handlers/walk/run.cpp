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

namespace {

// The records of one join, made before any token changes.
struct JoinRecords {
  unsigned char* joined = nullptr;  // 0x300A
  unsigned char* after = nullptr;   // 0x3009
  unsigned char* at = nullptr;      // 0x3019
};

// A copy of the joined word, and of the text after the last kept
// separator: false when the pool cannot hold them.
bool makeRecords(Context& ctx, const Run& run, const JoinDescription& d, JoinRecords& r) {
  unsigned char* joined = nullptr;
  if (d.withJoined) {
    joined = copyText(ctx, reinterpret_cast<const unsigned char*>(d.joined.data()), d.joined.size());
    r.joined = joined ? newTextRecord(ctx, joined, static_cast<uint16_t>(d.joined.size())) : nullptr;
    if (!r.joined) return false;
  }
  if (d.after == std::string::npos) return true;
  // Without a joined word the run's words follow one another in the
  // source, so the first word's text is the joined text.
  std::string own;
  for (const TokenRecord* t : run.tokens) own += textOf(t);
  const std::string& whole = d.withJoined ? d.joined : own;
  size_t rest = whole.size() - d.after;
  unsigned char* afterCopy = copyText(ctx, reinterpret_cast<const unsigned char*>(whole.data()) + d.after, rest);
  // The byte after the separator where the joined text lies in one piece;
  // else (words of several elements) its copy's first byte.
  const unsigned char* at = afterCopy;
  if (d.withJoined && joined) at = joined + d.after;
  else if (contiguous(run)) at = run.tokens.front()->text + d.after;
  r.after = afterCopy ? newTextRecord(ctx, afterCopy, static_cast<uint16_t>(rest)) : nullptr;
  r.at = r.after ? newTextRecord(ctx, at, static_cast<uint16_t>(d.after + 1)) : nullptr;
  return r.at != nullptr;
}

// The run's tokens joined into one (the records for it are reserved), with
// the properties of the description.
void applyJoin(Frame& f, const Run& run, const JoinDescription& d, const JoinRecords& r) {
  Context& ctx = f.ctx;
  TokenRecord* into = run.tokens.front();
  for (size_t i = 1; i < run.tokens.size(); ++i) {
    TokenRecord* out = nullptr;
    TokenRecord* next = run.tokens[i];
    if (NlpJoinTokens(ctx, into, next, out) != kRcOk) return;  // reserved: not reached
    followJoin(f, into, next, out);
    into = out;
  }
  f.current = into;
  if (r.joined) {
    NlpAddProperty(ctx, into, prop::kJoinedWord, reinterpret_cast<uintptr_t>(r.joined), 0);
    into->flags |= kFlagJoinedWord;
  }
  if (r.at) {
    NlpAddProperty(ctx, into, prop::kAfterHyphenAt, reinterpret_cast<uintptr_t>(r.at), 0);
    NlpAddProperty(ctx, into, prop::kAfterHyphen, reinterpret_cast<uintptr_t>(r.after), 0);
    into->flags |= kFlagAfterHyphen;
  }
  for (auto [id, value] : d.extra) NlpAddProperty(ctx, into, id, value, 0);
}

}  // namespace

uint16_t joinRuns(Frame& f, const std::vector<RunJoin>& joins) {
  Context& ctx = f.ctx;
  PoolMark mark = markPool(ctx, kPool1);
  // Every record first, then room for every join and property: a unit is
  // never left joined half-way.
  std::vector<JoinRecords> records(joins.size());
  uint32_t tokens = 0, properties = 0;
  for (size_t i = 0; i < joins.size(); ++i) {
    if (!makeRecords(ctx, *joins[i].run, *joins[i].description, records[i])) {
      restorePool(mark);
      return kRcPoolFull;
    }
    auto n = static_cast<uint32_t>(joins[i].run->tokens.size() - 1);
    tokens += n;
    properties += 2 * n + 3 + static_cast<uint32_t>(joins[i].description->extra.size());
  }
  if (!reserveRecords(ctx, mark, tokens, properties)) return kRcPoolFull;
  for (size_t i = 0; i < joins.size(); ++i) applyJoin(f, *joins[i].run, *joins[i].description, records[i]);
  return kChanged;
}

uint16_t joinRun(Frame& f, const Run& run, const JoinDescription& d) { return joinRuns(f, {{&run, &d}}); }

}  // namespace qvx::lex::hand
