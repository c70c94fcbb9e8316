// The process's one running conversion, claimed for the time of a conversion.
#include "convstate.h"

namespace qvx::conv {

namespace {
std::atomic<ConverterState*> running{nullptr};
}  // namespace

ConverterState* runningConversion() { return running.load(); }

ConversionClaim::ConversionClaim(ConverterState& state) {
  ConverterState* none = nullptr;
  claimed_ = running.compare_exchange_strong(none, &state);
  if (claimed_) state.owner = std::this_thread::get_id();
}

ConversionClaim::~ConversionClaim() {
  if (claimed_) running.store(nullptr);
}

}  // namespace qvx::conv
