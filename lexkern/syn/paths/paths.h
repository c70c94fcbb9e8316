// The two roads of a look-up once a dictionary knows the word: the main
// path over a synonym section and the user path over a user dictionary.
#pragma once
#include <cstdint>

#include "morph/morph.h"
#include "syn/reply/record.h"
#include "syn/reply/reply.h"
#include "syn/request/workarea.h"

namespace qvx::lex {
struct Context;
struct DictRecord;
struct LoadedDict;
}  // namespace qvx::lex

namespace qvx::lex::syn {

struct Lookup {
  LX_CB& cb;
  Context& ctx;
  WorkArea& wa;
  Reply reply;
  CodedWord word;
  uint8_t sentenceBegin = 0;
  // The word in a double-byte dictionary's form, for the dictionary at hand
  // when `wide` is set.
  bool wide = false;
  CodedWord wideWord{};
  bool hadSection = false;  // a listed dictionary has a synonym section
  uint8_t callerMode = 0;   // SynCaller
  // The answer of the last inflection analysis; 65 when none ran.
  uint16_t inflection = kRcNoMainDict;
};

// The record flag of a dictionary with morphology.
inline constexpr uint16_t kFlagMorphology = 32;

inline constexpr char kModule[] = "LXTERMLK";

// The loaded image that holds a main dictionary's synonym section: its
// own, or its companion's; null when neither has one.
const LoadedDict* synonymImage(const DictRecord& r);
// One main dictionary that found the word: 73, 76 or 86.
uint16_t mainPath(Lookup& l, const DictRecord& r, const MorphHit& hit);
// The inflection analysis of the word in the main dictionary `token` (in
// caller mode 0, for a dictionary with morphology; else 65 without one):
// the morphology's analysis answer.
uint16_t analyseInflection(Lookup& l, uint8_t token, const DictRecord& r);
// A user dictionary: 87 when it does not hold the word, else the call's
// answer (lx_dict_found_in set to its token).
uint16_t userPath(Lookup& l, const DictRecord& r, uint8_t token);

}  // namespace qvx::lex::syn
