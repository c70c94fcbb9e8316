/*
 * Gives the message writers the running conversion's handle, build and debug flag, looked up
 * afresh on each call.
 */
#include "convmsg.h"

#include "convstate.h"
#include "qvx/messages.h"

namespace qvx::conv {

uint32_t messageHandle() {
  ConverterState* state = runningConversion();
  return state ? state->msgHandle : 0;
}

// Outside a conversion the number is still passed on, with a null build.
void markMessage(int number) {
  ConverterState* state = runningConversion();
  QvxMarkMessage(state ? state->build : nullptr, number);
}

bool tracing() {
  ConverterState* state = runningConversion();
  return state != nullptr && state->g.debugFlag;
}

}  // namespace qvx::conv
