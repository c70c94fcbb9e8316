// Unique texts that name a hand-over's backing file and events.
#pragma once
#include <string>

namespace qvx::handover {

// 8 upper-case hexadecimal characters from the clock, the process and a
// counter: two calls in one process never give the same text, and two
// processes rarely do (every creation is exclusive anyway).
std::string MakeUniqueText();

}  // namespace qvx::handover
