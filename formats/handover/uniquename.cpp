// The unique texts of the hand-over's names.
#include "qvx/handover/uniquename.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace qvx::handover {

// Mixes the low 32 bits of the microsecond clock, the shifted process number and the counter's
// address by XOR, then adds the counter.
std::string MakeUniqueText() {
  static std::atomic<uint32_t> counter{0};
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto micros =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
  uint32_t value = static_cast<uint32_t>(micros) ^ (static_cast<uint32_t>(::getpid()) << 12) ^
                   static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&counter));
  // fetch_add returns the old value: the first call adds 0, the second 0x9E3779B1, so two calls
  // within one microsecond still differ.
  value += counter.fetch_add(0x9E3779B1u);
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace qvx::handover
