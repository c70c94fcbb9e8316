// The spelling aid (engine kind 9): candidates for a word the dictionaries
// do not know, ranked by similarity and written as one group a dictionary.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/engine.h"

namespace qvx::lex::engine {

// The mode word of an aid request.
enum AidMode : uint8_t {
  kAidCompoundAuto = 1,   // compound aid, boundaries found automatically
  kAidCompoundAt = 2,     // compound aid at the boundary compPosition
  kAidLanguageKind = 4,   // languageKind names the required language kind
};

inline constexpr size_t kAidSlots = 6;         // candidates kept a dictionary
inline constexpr size_t kAidSingleSlots = 20;  // in single-dictionary mode
inline constexpr size_t kAidTextSize = 70;     // a candidate's text, its 0 included
inline constexpr size_t kAidMaxDistanceLength = 69;

// What the aid takes besides the engine state, and what it answers there.
struct AidRequest {
  uint8_t mode = 0;
  uint8_t languageKind = 0;
  uint8_t compPosition = 0;
  bool single = false;            // single-dictionary mode (function 1024)
  uint16_t distanceLimit = 0;     // single-dictionary mode: largest letter-set distance
  uint16_t* measures = nullptr;   // single-dictionary mode: the candidates' measures (up to 20)
  // answers
  uint8_t measureCount = 0;
  uint8_t resultByte = 0;         // 0-based position of the dictionary with the best candidate
  bool correct = false;           // a dictionary holds the word itself
};

// Kind 9 on an engine set up by NlpEngineSetup: the engine status (256 when
// done, 258 when nothing was proposed) and the output. Throws StageExit for
// the failures (516 both compound modes, 518 output area full, the
// matcher's and the access module's failures).
void NlpEngineAid(Engine& e, AidRequest& request);

// The aid as one call for the library's own tools and tests: sets up the
// engine of `ctx` for the word in `element`, runs kind 9 and answers the
// return code (73 for statuses 0, 1 and 256); `status` takes the status.
uint16_t NlpRunAid(Context& ctx, LX_ELEMENT& element, const uint8_t* tokens, uint8_t tokenCount,
                   uint8_t* output, uint16_t outputSize, AidRequest& request, uint16_t& status);

// The optimal-string-alignment distance of two strings of at most 69
// letters, compared through the small-letter map; -1 for a longer one.
int aidDistance(const uint8_t* a, size_t n, const uint8_t* b, size_t m);
// The distance between the ascending lists of distinct letter codes 1-26
// that the two strings hold (other codes are left out).
int letterSetDistance(const uint8_t* a, size_t n, const uint8_t* b, size_t m);
// The length tolerance and the mismatch budget of a word of `length` letters.
uint8_t aidTolerance(size_t length);
uint8_t aidBudget(size_t length);

}  // namespace qvx::lex::engine
