// The encoder's fixed facsimile code tables (terminating and make-up codes).
#pragma once
#include <cstdint>

namespace qvx::artconv::bilevel {

// Terminating codes of runs 0..63 and make-up codes (entry 0 = none, then
// 64..1728 by 64, then the shared extended codes 1792..2560) per colour.
extern const uint16_t _lwcode[64];
extern const uint16_t _hwcode[41];
extern const uint16_t _lbcode[64];
extern const uint16_t _hbcode[41];

inline constexpr uint16_t kFirstWhiteWord = 0x3580;

}  // namespace qvx::artconv::bilevel
