// The test hook of the operating-system seam: counts the calls of each kind and fails the armed one.
#include <array>
#include <atomic>

#include "qvx/os.h"

namespace qvx::os {
namespace {

struct Counter {
  std::atomic<unsigned long> made{0};
  std::atomic<unsigned long> failAt{0};  // 0: disarmed
};
std::array<Counter, kCallKinds> counters;

Counter& counterOf(Call kind) { return counters[static_cast<int>(kind)]; }

}  // namespace

namespace hook {

std::atomic<bool> inUse{false};

bool countCall(Call kind) {
  Counter& c = counterOf(kind);
  unsigned long call = c.made.fetch_add(1) + 1;
  unsigned long armed = call;
  // Only the armed call fails, once: the hook disarms itself.
  return c.failAt.compare_exchange_strong(armed, 0);
}

}  // namespace hook

void failCall(Call kind, unsigned long n) {
  hook::inUse.store(true);
  Counter& c = counterOf(kind);
  c.failAt.store(n == 0 ? 0 : c.made.load() + n);
}

void clearFaults() {
  hook::inUse.store(true);
  for (Counter& c : counters) {
    c.failAt.store(0);
    c.made.store(0);
  }
}

unsigned long callsMade(Call kind) { return counterOf(kind).made.load(); }

}  // namespace qvx::os
