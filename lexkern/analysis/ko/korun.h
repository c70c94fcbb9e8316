// One run of the Korean analyser: the caller's arguments, the look-ups it
// makes through the engine-services seam, the category classes the rules
// test, and the blocks it adds to the result record.
#pragma once
#include "context/engineservices.h"
#include "korean.h"
#include "kotext.h"

namespace qvx::lex::ko {

inline constexpr uint16_t kOk = 73;
inline constexpr uint16_t kLeadRun = 75;
inline constexpr uint16_t kNone = 87;
inline constexpr uint16_t kSkippedOnly = 62;
inline constexpr uint16_t kNoMemory = 60;
inline constexpr uint8_t kNoClass = 255;

// A look-up's answer with its hits copied out (the context's list is
// refilled by the next look-up).
struct KoHits {
  uint16_t rc = kNone;
  int count = 0;
  LookupHit hit[kMaxLookupHits];
  bool found() const { return rc == kOk && count > 0; }
};

// The first hit (of all when `index` is -1, else of that one) whose
// category lies in the class (1-25); null when none.
const LookupHit* NlpKoFindCategory(const KoHits& hits, int index, int cls);
inline const LookupHit* inClass(const KoHits& hits, int cls) { return NlpKoFindCategory(hits, -1, cls); }

// Category classes by name.
namespace cls {
inline constexpr int kDerivedVerb = 1, kEtj = 2, kJxj = 3, kNoun = 4, kParticle = 5, kVerb = 6, kXli = 7,
                     kAdjective = 8, kAdjOrJxj = 9, kAdverb = 10, kSev = 11, kGev = 12, kIrregular = 16,
                     kIrrB = 17, kIrrD = 18, kIrrH = 20, kIrrL = 21, kIrrR = 23, kIrrS = 24;
}

// The strength of a run's analyses: 1 confirmed, 2 through an auxiliary
// verb, 3 an unconfirmed compound noun or guess, 4 an unconfirmed verb stem.
enum Kind { kNothing = 0, kConfirmed = 1, kAuxiliary = 2, kCompound = 3, kFallback = 4 };

struct KoRun {
  Context& ctx;
  const uint8_t* tokens;
  uint16_t tokenCount;
  int mode;
  int depth;
  KoResult& result;
  bool noMemory = false;
  bool listSeen = false;  // a look-up list existed
  uint16_t dictToken = 0;

  KoHits lookup(const Text& text);
  // The next block, cleared; null at the twelfth or when memory is short
  // (noMemory is then set).
  KoAnalysis* add();
  // Block `i`, allocated when missing and cleared; null when memory is short.
  KoAnalysis* block(int i);
};

// Bounded copies into a block's fixed fields: whole characters only.
void setText(char* field, size_t size, const Text& text);
template <size_t N>
void setText(char (&field)[N], const Text& text) { setText(field, N, text); }
// A block's category, class, sub-code and tag from a hit (or none).
void takeHit(KoAnalysis& a, const LookupHit* hit);

}  // namespace qvx::lex::ko
