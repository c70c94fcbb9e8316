// Developers' probes of the word engine behind the request entry, for the
// dictionary query tool: the matcher's entry positions of a coded word and
// the spelling aid's own output. The shared library does not export them;
// the tool links the library's objects.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

inline constexpr int kProbeMaxMatches = 12;
inline constexpr uint16_t kProbeFound = 0;         // the engine's status when found
inline constexpr uint16_t kProbeNotFound = 0x100;  // and when not

// The matcher's answer: the engine status and the entry positions found.
struct MatchProbe {
  uint16_t status = kProbeNotFound;
  int count = 0;
  uint32_t positions[kProbeMaxMatches] = {};
};

// Every entry of the word (`length` letter codes) in the context's active
// dictionary `token` whose form equals the word's small form, in dictionary
// order; false when the handle names no context.
bool NlpProbeMatch(LX_HNLPSERV handle, uint8_t token, const uint8_t* codes, size_t length, MatchProbe& out);

// The spelling aid on one dictionary: normal or single-dictionary mode
// with its distance limit; answers the measures of the candidates (single
// mode, up to 20) and how many output bytes the aid wrote.
struct AidProbe {
  bool single = false;
  uint16_t distanceLimit = 0;
  uint16_t* measures = nullptr;
  uint8_t measureCount = 0;
  uint16_t bytesWritten = 0;
};

// The aid for the word in `element` on dictionary `token`: the return code
// (73 when the aid ran, 86 when the handle names no context) and the aid's
// output (the word, then each dictionary's candidates) in `output`.
uint16_t NlpProbeAid(LX_HNLPSERV handle, uint8_t token, LX_ELEMENT& element, uint8_t* output,
                     uint16_t outputSize, AidProbe& probe);

}  // namespace qvx::lex
