// Hyphenation, engine kind 10: the word's hyphen points from exception
// entries, stored hyphenation, compound parts or the rule part, and the
// preferred point for a line end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/engine.h"
#include "engine/serv/serv.h"
#include "qvx/lexkern/hyphdata.h"

namespace qvx::lex::engine {

// Mode bits of a kind-10 request.
enum HyphMode : uint8_t {
  kHyphAlgorithmOnly = 1,
  kHyphPreferred = 2,     // choose by the kind of the point
  kHyphCompoundRun = 4,   // a part of a compound run
  kHyphNoExceptions = 8,
  // Inside the engine only: a compound's part, which stands in small
  // letters where the dictionary may spell it with a capital ("tür" of
  // "Haustür"), so it is looked up without regard to case.
  kHyphPart = 16,
};

// Engine statuses of hyphenation that the core does not name.
inline constexpr uint16_t kStatusHyphNoDicts = 11;  // no dictionaries (86)

void NlpEngineHyph(Engine& e, EngineRequest& rq);
// Words with a nonzero mark field: the word as a whole, else its parts.
void NlpEngineHyphCompound(Engine& e, EngineRequest& rq);
// The dispatcher's kind-10 engine: the compound variant for a word whose
// mark field is not 0.
void NlpEngineHyphKind(Engine& e, EngineRequest& rq);

// The mark field that picks the compound variant: the compound flags of the
// listed dictionaries' contents as preparation set them.
uint16_t hyphMarkField(const Engine& e);

// A decomposition: the end of each part (ascending; the last is the word's
// length), and whether a part starts one letter before the end of the one
// before it (a consonant of three that the word writes twice, as the
// search's retry finds it: "Ballettänzer").
inline constexpr int kMaxHyphParts = 8;
struct HyphParts {
  uint8_t count = 0;
  uint8_t ends[kMaxHyphParts] = {};
  bool shared[kMaxHyphParts] = {};
};
// The decomposition search as hyphenation calls it: true with the parts
// of the word (letter codes), false for "no decomposition". Hyphenation
// reaches it through the context's operations table.
bool hyphDecompose(Engine& e, const uint8_t* letters, size_t length, HyphParts& parts);

// The preferred-point chooser over a marked word.
struct HyphChoice {
  uint8_t point = 0;     // letters before the chosen point, 0 for none
  bool changed = false;  // letters change at the break
};
HyphChoice choosePoint(const hyph::Marked& m, size_t lineEnd, size_t minBefore, uint8_t mode, size_t range);
// The mark's priority: 28 first, then 77, 155, 206, 112; 0 for no mark.
int markPriority(uint8_t mark);

}  // namespace qvx::lex::engine
