// The process-wide register of addresses that filters pass in option texts.
#include "qvx/j7jaddr.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

std::mutex registerLock;

std::map<std::pair<uint64_t, int32_t>, int>& registrations() {
  static std::map<std::pair<uint64_t, int32_t>, int> all;
  return all;
}

}  // namespace

QVX_API void J7JRegisterAddress(uint64_t address, int32_t kind) {
  if (address == 0) return;
  std::lock_guard<std::mutex> guard(registerLock);
  try {
    ++registrations()[{address, kind}];
  } catch (...) {
    // Not registered: the receiver then leaves the address alone.
  }
}

QVX_API void J7JReleaseAddress(uint64_t address, int32_t kind) {
  std::lock_guard<std::mutex> guard(registerLock);
  auto& all = registrations();
  auto found = all.find({address, kind});
  if (found != all.end() && --found->second <= 0) all.erase(found);
}

QVX_API int32_t J7JAddressRegistered(uint64_t address, int32_t kind) {
  if (address == 0) return 0;
  std::lock_guard<std::mutex> guard(registerLock);
  return registrations().count({address, kind}) ? 1 : 0;
}
