// Part candidates: the words of the listed dictionaries of one language
// kind that begin the rest of the word at a position, longest first.
#include <cstring>

#include "candidates.h"
#include "context/context.h"
#include "dict/dict.h"
#include "engine/engineint.h"
#include "engine/section.h"
#include "position.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::engine {
namespace {

constexpr size_t kLetterFull = 5;  // a part this long is a full part without flags
constexpr size_t kLeastPart = 2;   // one-letter dictionary words are no parts
// The language kind (content byte, not a dictionary kind) whose compounds
// join with a linking letter, and that letter (code of "s"): it stands as a
// one-letter part of its own.
namespace candidates { constexpr uint8_t kContentLinking = 14; }
constexpr uint8_t kLinkingLetter = 19;

// What a dictionary's entries tell the search: in one without stem
// classes a full form's value field holds its compound flags
// (docs/dictionary-format.md), in one with stem classes it is a stem class
// and says nothing about compounds; a dictionary marked for a re-check
// gives its parts the type of the entry that word-number positioning finds.
struct DictView {
  bool flags = false;
  bool recheck = false;
};

DictView viewOf(Engine& probe) {
  DictView v;
  if (!probe.dict) return v;
  v.recheck = dictMarksRecheck(*probe.dict);
  Section s;
  try {
    v.flags = openSection(probe, s) && s.classCount == 0;
  } catch (const StageExit&) {
    v.flags = false;
  }
  return v;
}

// A word in capitals writes a sharp s as "SS" (the code page has no capital
// of it): a part the dictionary holds with the sharp s ("FUSS" of "FUSSBALL"
// for "fuß") is also looked up in that spelling, the part keeping the
// word's letters.
constexpr uint8_t kSmallS = 19, kSharpS = 58;

MatchResult matchSharpS(Engine& e, uint8_t token, const uint8_t* folded, size_t n) {
  MatchResult none;
  none.status = kStatusNotFound;
  if (!(e.caseFlags & kCaseCapitalFirst) || (e.caseFlags & kCaseSmall)) return none;
  uint8_t rewritten[kMaxCodes];
  size_t length = 0;
  bool changed = false;
  for (size_t i = 0; i < n; ++i) {
    if (i + 1 < n && folded[i] == kSmallS && folded[i + 1] == kSmallS) {
      rewritten[length++] = kSharpS;
      ++i;
      changed = true;
    } else {
      rewritten[length++] = folded[i];
    }
  }
  return changed ? matchWord(*e.ctx, token, rewritten, length, kSwFoldCase) : none;
}

// Whether every form a match found begins with a capital (no match: yes).
bool spelledWithCapital(const MatchResult* m) {
  if (!m) return true;
  for (int i = 0; i < m->count; ++i)
    if (!m->matches[i].capitalFirst) return false;
  return m->count > 0;
}

// A user dictionary of the access module holds its terms as the user wrote
// them, compared byte for byte: a part is looked up in small letters and
// with a capital first. A failing module gives no part.
bool moduleHolds(Engine& e, const DictRecord& r, const uint8_t* folded, size_t n) {
  if (NlpModuleHoldsTerm(*e.ctx, r, folded, n)) return true;
  if (kCapitalMap[folded[0]] == folded[0]) return false;
  uint8_t key[kMaxCodes];
  std::memcpy(key, folded, n);
  key[0] = kCapitalMap[key[0]];
  return NlpModuleHoldsTerm(*e.ctx, r, key, n);
}

// The words of a module dictionary that begin the tail, longest first; no
// compound flags, so a part under 5 letters is only a short part.
int moduleCandidates(Engine& e, const DictRecord& r, uint8_t token, const uint8_t* folded, size_t tailLength,
                     PartCandidate* out, int count) {
  for (size_t n = tailLength; n >= kLeastPart && count < kDecompCandidates; --n)
    if (moduleHolds(e, r, folded, n))
      out[count++] = {static_cast<uint8_t>(n), partType(n, 0), static_cast<uint8_t>(token - 1), 0};
  return count;
}

// A damaged section gives no type, so the part is not taken.
uint8_t positionedType(Engine& probe, uint32_t position) {
  try {
    return NlpPositionedPartType(probe, position);
  } catch (const StageExit&) {
    return 0;
  }
}

// The part type of a candidate found in both spellings: the one that lets
// it stand in more places (a full part, then one only inside compounds),
// as its flags would be taken from either.
uint8_t eitherSpelling(uint8_t a, uint8_t b) {
  auto rank = [](uint8_t type) {
    switch (type) {
      case kPartFull: return 4;
      case kPartOnly: return 3;
      case kPartLetter: return 2;
      case kPartShort: return 1;
      default: return 0;
    }
  };
  return rank(b) > rank(a) ? b : a;
}

}  // namespace

uint8_t partType(size_t length, uint16_t flags) {
  if (length == 1) return kPartLetter;
  return flags != 0 || length >= kLetterFull ? kPartFull : kPartShort;
}

int collectCandidates(Engine& e, uint8_t kind, const uint8_t* tail, size_t tailLength, PartCandidate* out) {
  int count = 0;
  uint8_t folded[kMaxCodes];
  for (size_t i = 0; i < tailLength; ++i) folded[i] = kSmallMap[tail[i]];
  for (int d = 0; d < e.dictCount && count < kDecompCandidates; ++d) {
    DictRecord* r = recordOf(*e.ctx, e.tokens[d]);
    if (!r || dictContent(*r) != kind) continue;
    if (NlpModuleWordsKind(*r)) {
      count = moduleCandidates(e, *r, e.tokens[d], folded, tailLength, out, count);
      continue;
    }
    Engine probe;
    probe.ctx = e.ctx;
    useDictionary(probe, e.tokens[d] - 1);
    DictView view = viewOf(probe);
    // One-letter words of a dictionary would split any long word into
    // letters; they are left out without taking a slot.
    for (size_t n = tailLength; n >= kLeastPart && count < kDecompCandidates; --n) {
      MatchResult m = matchWord(*e.ctx, e.tokens[d], folded, n, kSwFoldCase);
      MatchResult sharp = matchSharpS(e, e.tokens[d], folded, n);
      bool plain = m.status == kStatusOk, other = sharp.status == kStatusOk;
      if (!plain && !other) continue;
      const WordMatch& hit = plain ? m.matches[0] : sharp.matches[0];
      PartCandidate& c = out[count++];
      c.length = static_cast<uint8_t>(n);
      c.slot = static_cast<uint8_t>(e.tokens[d] - 1);
      // Either spelling may carry the compound flags.
      c.flags = view.flags ? static_cast<uint16_t>((plain ? m.matches[0].value : 0) |
                                                   (other ? sharp.matches[0].value : 0))
                           : 0;
      c.type = view.recheck ? eitherSpelling(positionedType(probe, hit.position),
                                             plain && other ? positionedType(probe, sharp.matches[0].position) : 0)
                            : partType(n, c.flags);
      c.closing = spelledWithCapital(plain ? &m : nullptr) && spelledWithCapital(other ? &sharp : nullptr);
    }
  }
  if (kind == candidates::kContentLinking && count < kDecompCandidates && tailLength > 0 && folded[0] == kLinkingLetter)
    out[count++] = {1, kPartLetter, 0, 0};
  return count;
}

}  // namespace qvx::lex::engine
