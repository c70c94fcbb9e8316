// Verification's compound checks for a word the look-up passes did not
// find: the word split by a language's preparation and its pieces looked up
// in that language's dictionaries, then the decomposition search; and the re-check
// of a hit in a dictionary marked for it.
#include "context/context.h"
#include "dict/dict.h"
#include "engine/decomp/position.h"
#include "engine/decomp/search.h"
#include "engine/engineint.h"
#include "qvx/lexkern/lettercode.h"
#include "verify.h"

namespace qvx::lex::engine {
namespace {

// Content bytes (the language of a dictionary's words), not dictionary
// kinds: the languages whose compounds the checks below take apart.
constexpr uint8_t kContentGerman = 3, kContentUserA = 4, kContentUserB = 22, kContentSharpS = 21,
                  kContentDutch = 16;
// The language whose pieces are checked when the dictionary last consulted
// has its morphology type, whatever the content flags say (its
// dictionaries set none).
constexpr uint8_t kContentByType = 25;
constexpr uint16_t kFlagGerman = 0x8000, kFlagUser = 0x0800, kFlagSharpS = 0x0100, kFlagDutch = 0x0200;

struct Piece {
  uint8_t start, length;
};

struct Pieces {
  Piece list[kMaxBreaks + kMaxCodes / 2 + 1];
  int count = 0;
  void add(size_t start, size_t end) {
    if (end > start && count < static_cast<int>(sizeof list / sizeof list[0]))
      list[count++] = {static_cast<uint8_t>(start), static_cast<uint8_t>(end - start)};
  }
};

// The first preparation step: the word cut at its break positions and
// inner marks.
Pieces atBreaks(const Engine& e) {
  Pieces p;
  size_t start = 0;
  for (size_t i = 0; i <= e.length; ++i) {
    bool mark = i < e.length && e.coded[i] == kLetterInnerMark;
    bool brk = false;
    for (int b = 0; b < e.breakCount && !brk; ++b) brk = e.breaks[b] == i && i > 0 && i < e.length;
    if (i == e.length || mark || brk) {
      p.add(start, i);
      start = mark ? i + 1 : i;
    }
  }
  return p;
}

// The German step: the word cut before each capital after its first letter.
Pieces atCapitals(const Engine& e) {
  Pieces p;
  size_t start = 0;
  for (size_t i = 1; i < e.length; ++i)
    if (isCapital(e.coded[i])) {
      p.add(start, i);
      start = i;
    }
  p.add(start, e.length);
  return p;
}

// Whether a dictionary of content `dictionary` serves the checks of `checked`.
bool contentListed(uint8_t dictionary, uint8_t checked) {
  return dictionary == checked || (checked == kContentUserA && dictionary == kContentUserB);
}

// Every piece in a listed dictionary of the content; the list position of
// the dictionary that held the first piece.
bool piecesFound(Engine& e, const Pieces& p, uint8_t content, uint8_t& foundIndex) {
  if (p.count < 2) return false;
  for (int k = 0; k < p.count; ++k) {
    bool found = false;
    for (uint8_t i = 0; i < e.dictCount && !found; ++i) {
      DictRecord* r = recordOf(*e.ctx, e.tokens[i]);
      if (!r || !contentListed(dictContent(*r), content)) continue;
      MatchResult m = matchWord(*e.ctx, e.tokens[i], e.coded + p.list[k].start, p.list[k].length);
      found = m.status == kStatusOk;
      if (found && k == 0) foundIndex = static_cast<uint8_t>(i + 1);
    }
    if (!found) return false;
  }
  return true;
}

struct ContentCheck {
  uint8_t content;
  uint16_t contentFlag;
  bool needsInnerCapitals;  // the case flags must have both 2 and 4
  Pieces (*prepare)(const Engine&);
};

// In order; the first hit ends the checks.
constexpr ContentCheck kContentChecks[] = {
    {kContentUserA, kFlagUser, false, atBreaks},
    {kContentSharpS, kFlagSharpS, false, atBreaks},
    {kContentGerman, kFlagGerman, true, atCapitals},
    {kContentDutch, kFlagDutch, false, atBreaks},
};

bool decomposes(Engine& e, uint8_t& foundIndex) {
  if (e.contentFlags == 0 || e.dictCount == 0) return false;
  DictRecord* first = recordOf(*e.ctx, e.tokens[0]);
  // A stop-word list's words are never taken apart.
  if (!first || (first->ops && first->ops->userForm == UserForm::StopWords)) return false;
  DecompSearch s;
  s.extraPasses = true;
  NlpDecompSearch(e, s);
  // One part is the word itself in other letter cases, which the look-up
  // passes have judged already.
  if (!s.found || s.first.count < 2) return false;
  for (uint8_t i = 0; i < e.dictCount; ++i)
    if (e.tokens[i] - 1 == s.first.parts[0].slot) foundIndex = static_cast<uint8_t>(i + 1);
  return true;
}

}  // namespace

bool NlpVerifyCompound(Engine& e, EngineRequest& rq) {
  if (e.dict && dictContent(*e.dict) == kContentByType &&
      piecesFound(e, atBreaks(e), kContentByType, rq.foundIndex))
    return true;
  uint16_t innerCapitals = kCaseCapitalLater | kCaseCapitalFirst;
  for (const ContentCheck& c : kContentChecks) {
    if (!(e.contentFlags & c.contentFlag)) continue;
    if (c.needsInnerCapitals && (e.caseFlags & innerCapitals) != innerCapitals) continue;
    if (piecesFound(e, c.prepare(e), c.content, rq.foundIndex)) return true;
  }
  return decomposes(e, rq.foundIndex);
}

bool NlpVerifyRecheckTakesBack(Engine& e, const DictRecord& r) {
  if (!dictMarksRecheck(r)) return false;
  // A damaged word section leaves as the engine fault it is.
  return NlpPositionedPartType(e, e.match.position) == kPartLetter;
}

bool NlpVerifyOnlyInCompounds(Engine& e, uint8_t token) {
  // Only a marked dictionary has such words: the others take no second look-up.
  const DictRecord* r = recordOf(*e.ctx, token);
  if (!r || !dictMarksRecheck(*r)) return false;
  return NlpOnlyInCompounds(*e.ctx, token, matchWord(*e.ctx, token, e.coded, e.length, kSwFoldCase));
}

}  // namespace qvx::lex::engine
