// The converter's messages reach the running conversion's message sink.
#include "convmsg.h"

#include "convstate.h"
#include "qvx/messages.h"

namespace qvx::conv {

void MessageSink::mark(int number) const { QvxMarkMessage(build, number); }

uint32_t messageHandle() {
  ConverterState* state = runningConversion();
  return state ? state->sink.handle : 0;
}

void markMessage(int number) {
  ConverterState* state = runningConversion();
  if (state != nullptr)
    state->sink.mark(number);
  else
    QvxMarkMessage(nullptr, number);
}

bool tracing() {
  ConverterState* state = runningConversion();
  return state != nullptr && state->sink.debug;
}

}  // namespace qvx::conv
