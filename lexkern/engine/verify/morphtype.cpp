// Verification's last look-up pass under a dictionary's morphology type (its
// language index): the switches and control flags the type sets, the
// language's rewrites of the word, and the type's own checks after them.
#include <cstring>

#include "dict/dict.h"
#include "engine/engineint.h"
#include "qvx/lexkern/lettercode.h"
#include "verify.h"

namespace qvx::lex::engine {
namespace {

enum MorphType : uint8_t {
  kTypeFrench = 5,
  kTypeItalian = 7,
  kTypePortuguese = 13,
  kTypeGreek = 15,
  kTypeBrazilian = 20,
  kTypeRussian = 25,
};

constexpr uint8_t kLetterFullStop = 63;

// Types whose rewriting cuts a clitic: it runs as the type's check, on a
// copy of the work area, rather than among the rewrites.
bool cutsClitics(uint8_t type) { return type == kTypePortuguese || type == kTypeBrazilian; }

// What a type asks of the matcher for this dictionary. Russian compares
// the small forms (case is no spelling fault there), Greek folds case (its
// capitals drop the accents), and Italian reads a word before an
// apostrophe as one whose last vowel carries the accent the apostrophe
// stands for.
void enterType(Engine& e, uint8_t type, uint8_t trail) {
  switch (type) {
    case kTypeRussian: e.switches |= kSwCollect, e.control |= kCtlTypeRules; break;
    case kTypeGreek: e.switches |= kSwFoldCase, e.control |= kCtlTypeRules; break;
    case kTypeFrench: e.control |= kCtlTypeRules; break;
    case kTypeItalian:
      if (trail == kLetterWordMark) e.control |= kCtlAccent | kCtlTypeRules;
      else e.control &= static_cast<uint16_t>(~kCtlAccent);
      break;
    default: break;
  }
}

// One search of the word as it stands: under the small-form switch every
// collected entry is a hit.
bool searchOnce(Engine& e) {
  e.matchCount = 0;
  NlpEngineMatch(0, e);
  return (e.control & kCtlStop) || ((e.switches & kSwCollect) && e.matchCount > 0);
}

// The language's rewrites of the word, each tried in the dictionary.
bool rewrites(Engine& e, uint8_t type) {
  if (!cutsClitics(type) && NlpEngineSecondTries(e)) return true;
  if (NlpEngineSharpS(e)) return true;
  return std::memchr(e.coded, kLetterWordMark, e.length) && NlpEngineElision(e);
}

// A search of a changed word on a copy of the work area: only whether it
// was found comes back.
template <typename Change>
bool foundChanged(Engine& e, Change change) {
  Engine saved = e;
  bool found = change(e);
  e = saved;
  return found;
}

// The word with the full stop that follows it: an abbreviation.
bool withFullStop(Engine& e) {
  if (e.length >= kMaxCodes) return false;
  e.coded[e.length++] = kLetterFullStop;
  e.coded[e.length] = 0;
  refreshSmallForm(e, 0);
  return searchOnce(e);
}

// The checks of a type other than 0 after the rewrites found nothing.
bool typeChecks(Engine& e, uint8_t type, uint8_t trail) {
  if (type == 0) return false;
  if (cutsClitics(type) && foundChanged(e, [](Engine& x) { return NlpEngineSecondTries(x); })) return true;
  if (type == kTypeItalian && (e.control & kCtlAccent) &&
      foundChanged(e, [](Engine& x) { return NlpEngineAccent(x) && searchOnce(x); }))
    return true;
  if (NlpEngineStopList(e)) return true;
  return trail == kLetterFullStop && foundChanged(e, withFullStop);
}

}  // namespace

uint8_t trailCode(const Engine& e) {
  if (!e.letterMap || e.element == 0 || e.element > e.elementCount) return 0;
  uint16_t v = e.letterMap[e.elements[e.element - 1].lx_trail];
  return v < 256 ? static_cast<uint8_t>(v) : 0;
}

bool NlpVerifyTypedRules(Engine& e, uint16_t& switchesAtHit) {
  uint8_t type = dictContent(*e.dict);
  uint8_t trail = trailCode(e);
  uint16_t switches = e.switches;
  enterType(e, type, trail);
  bool hit = (e.switches != switches && searchOnce(e)) || rewrites(e, type) || typeChecks(e, type, trail);
  if (hit) e.control |= kCtlStop;
  switchesAtHit = e.switches;
  e.switches = switches;
  e.control &= static_cast<uint16_t>(~kCtlTypeRules);
  return hit;
}

}  // namespace qvx::lex::engine
