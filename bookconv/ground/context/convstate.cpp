// The process's one running conversion, claimed for the time of a conversion,
// and the tag characters its context holds.
#include "convstate.h"

namespace qvx::conv {

namespace {
std::atomic<ConverterState*> running{nullptr};
}  // namespace

unsigned char tagEndChar(const Q7Global& g) {
  return g.puzTagEndChar != nullptr && g.puzTagEndChar[0] != '\0' ? static_cast<unsigned char>(g.puzTagEndChar[0]) : '>';
}
unsigned char tagStartChar(const Q7Global& g) {
  return g.puzTagStartChar != nullptr && g.puzTagStartChar[0] != '\0' ? static_cast<unsigned char>(g.puzTagStartChar[0])
                                                                        : '<';
}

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
