// The process's one running conversion, claimed for the time of a conversion.
#include "convstate.h"

namespace qvx::conv {

namespace {
std::atomic<ConverterState*> running{nullptr};
// Outside a conversion (tools, tests of single services) the string
// service still needs a token to hand out.
int32_t idleToken = 0;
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

int32_t& stringToken() {
  ConverterState* state = running.load();
  return state ? state->lToken : idleToken;
}

}  // namespace qvx::conv
