// Verification (engine kind 8): each word of the request looked up in the
// request's dictionaries, and the article checker.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/serv/serv.h"

namespace qvx::lex {
struct DictRecord;
}

namespace qvx::lex::engine {

void NlpEngineVerify(Engine& e, EngineRequest& rq);

// The compound checks of a word the look-up passes did not find: true when
// a kind's preparation splits it into words of that kind's dictionaries, or
// the decomposition search splits it (rq.foundIndex names the dictionary).
bool NlpVerifyCompound(Engine& e, EngineRequest& rq);
// Whether the re-check of a dictionary marked for it takes back the hit in
// e.match: the entry at its word number is a one-letter part.
bool NlpVerifyRecheckTakesBack(Engine& e, const DictRecord& r);
// Whether the word, found as it stands in dictionary `token`, is a word
// only inside compounds there, so the hit does not count ("Arbeits" of
// "Arbeitszimmer"); the compound checks may still find it.
bool NlpVerifyOnlyInCompounds(Engine& e, uint8_t token);

// The direct index search: the index area of the dictionary in `r` holds
// the coded word (or, for an entry in small letters, its small form).
// False when the dictionary has no index area or its longest entry is
// shorter than the word.
bool NlpEngineDirectIndex(const Engine& e, const DictRecord& r);

// The last look-up pass in the dictionary in use, under its morphology type
// (its language index): the type's switches, the language's rewrites and
// the type's checks. `switchesAtHit` takes the switches the pass ran under.
bool NlpVerifyTypedRules(Engine& e, uint16_t& switchesAtHit);
// The letter code of the current element's trailing character (0: none).
uint8_t trailCode(const Engine& e);
// The cache of found words: whether a listed dictionary that keeps them
// holds the coded word (rq.foundIndex takes its list position), and
// entering a word found in the dictionary at list position `listPosition`.
bool NlpVerifyCachedWord(Engine& e, EngineRequest& rq);
void NlpVerifyEnterFound(Engine& e, uint8_t listPosition, uint16_t switchesAtHit);

// The article checker's sound classes.
inline constexpr uint8_t kSoundConsonant = 2;  // wants "a"
inline constexpr uint8_t kSoundVowel = 3;      // wants "an"
inline constexpr uint8_t kSoundNone = 4;       // the rule does not apply
// The initial-sound class of a word (letter codes, `length` of them).
uint8_t articleSoundClass(const uint8_t* codes, size_t length);
// The class the word after this one must have: "a" 2, "an" 3, else 0.
uint8_t articleRequiredClass(const uint8_t* codes, size_t length);

}  // namespace qvx::lex::engine
