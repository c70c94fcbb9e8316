// Helpers the layers share for their state: state kept per conversion and
// texts copied into tracked blocks.
#pragma once
#include <cstdint>
#include <cstring>

#include "qvx/filt/kernel.h"
#include "qvx/filt/services.h"

namespace qvx::slid {

// `state` as the running conversion sees it: what an earlier conversion
// noted is forgotten, since its tracked blocks went with that conversion's
// end. State has a member `conversion`.
template <typename State>
State& ForThisConversion(State& state) {
  uint64_t now = filt::ConversionNumber();
  if (state.conversion != now) {
    state = State{};
    state.conversion = now;
  }
  return state;
}

// A copy of `text` in a tracked block; null when there is no room.
inline char* CopyText(const char* text) {
  size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(filt::J7Jmalloc(length + 1));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

}  // namespace qvx::slid
