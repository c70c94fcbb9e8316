// The Japanese segmenter's own state for one run of tokens: the work text
// with its marks out of band, where each work byte came from, the gathered
// dictionary candidates, the category tables, and the lattice of one
// segment.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/tokens/records.h"
#include "context/segrecords.h"

namespace qvx::lex {
struct Context;
struct EngineServices;
}

namespace qvx::lex::ja {

// Limits of one lattice: offsets of a segment, edges, paths enumerated.
inline constexpr uint16_t kJapaneseLanguage = 10564;
inline constexpr size_t kMaxOffsets = 600;
inline constexpr size_t kMaxEdges = 400;
inline constexpr size_t kMaxPaths = 200;
inline constexpr size_t kMaxGatherBytes = 64;
inline constexpr uint16_t kCodeStart = 99;     // the start of a lattice, a restart
inline constexpr uint16_t kCodeBoundary = 100;  // a word boundary
inline constexpr uint32_t kFaultInternal = 86;

// Candidate sources besides the dictionaries'.
enum Source : uint16_t {
  kSourceTree = 3,
  kSourceBookkeeping = 4,
  kSourceTypeRun = 5,
  kSourceNumerals = 7,
  kSourceKatakana = 8,
  kSourceLatin = 9,
};

struct WorkText {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> marks;             // one more than the bytes
  std::vector<const uint8_t*> origin;     // per byte: the token byte it came from (null inside a character)
  std::vector<uint32_t> tokenOf;          // per byte: index into `tokens`
  std::vector<tok::TokenRecord*> tokens;  // the run, first to last
  std::vector<const uint8_t*> tokenEnd;   // where each token's text ended before any cut
  std::vector<uint16_t> tokenTrail;       // and its trailing blanks
  std::vector<bool> folded;               // per token: a voicing mark folded into the kana before it
  JaText view(size_t from = 0) const {
    return {bytes.data() + from, marks.data() + from, bytes.size() - from};
  }
};

// A word of a chosen path.
struct Word {
  uint32_t start;   // work offset
  uint32_t length;  // work bytes
  uint16_t source;
  uint8_t mask[16];  // codes 1-128, code 1 the high bit of the first byte
};

// One segment: its length and the words of each path (the first path cuts
// the tokens).
struct Segment {
  uint32_t start;
  uint32_t length;
  std::vector<std::vector<Word>> paths;
};

struct Run {
  Context& ctx;
  const EngineServices& engine;
  const uint8_t* dictTokens;
  uint16_t dictCount;
  JaTables tables;
  WorkText work;
  JaCandidates gathered;
  uint32_t fault = 0;     // the first internal fault's number
  bool host = false;      // a host page: its double-byte text is read as its PC partner's
  size_t gatheredTo = 0;  // the work offset up to which `gathered` is complete
};

// The steps of the handler, each 73 or a failure code.
uint16_t buildWorkText(Run& run, tok::TokenRecord* first, tok::TokenRecord* last);
// Gathers the candidates of the characters before work offset `end` that
// earlier calls left (the candidates of a character depend on the text from
// it on only, so gathering in steps gives what gathering at once would).
uint16_t gatherCandidates(Run& run, size_t end);
// Cuts the segment that starts at `start`.
uint16_t chooseSegment(Run& run, uint32_t start, Segment& segment);
// The segment at a work offset, for applySegments.
using SegmentSource = uint16_t (*)(Run& run, uint32_t at, Segment& segment);
// Cuts the tokens to the words of each segment `next` gives, from offset 0
// on, until the run ends or the token pool does.
uint16_t applySegments(Run& run, SegmentSource next, tok::TokenRecord*& first, tok::TokenRecord*& last);

// Character types and classes of the work text.
uint16_t charType(uint16_t code);
bool isNumeral(uint16_t code);
bool isKatakana(uint16_t code);
bool isLatin(uint16_t code);
// The character at `at`: its code and its length (1 or 2).
uint16_t charAt(const WorkText& w, size_t at, size_t& length);
uint16_t wordCost(uint16_t code);
// The category table's code of category number `c` (0 when out of range).
uint16_t categoryCode(const JaTables& t, uint32_t c);

}  // namespace qvx::lex::ja
