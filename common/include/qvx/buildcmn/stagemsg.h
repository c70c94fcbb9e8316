// How a stage writes one of its messages: to the outside error writer, then
// the build's message mark, so that a build with messages ends with 1203.
#pragma once
#include <cstdint>

#include "qvx/buildcmn/messages.h"
#include "qvx/buildcmn/records.h"
#include "qvx/qvxerror.h"

namespace qvx {

// Where a stage's messages go: the error writer's handle, the component
// (three letters, or null), and the build the message marks (null: the
// current build).
struct MessageTarget {
  uint32_t handle = 0;
  const char* component = nullptr;
  BUILDINFO* build = nullptr;
};

// Whether a written message marks the build. A debug-mode trace never does;
// status and end numbers never mark whatever is asked (QvxMarkMessage).
enum class MessageMark { kMarkBuild, kNoMark };

// number: negative for an error; format: printf-style "%s"/"%d" items, then
// their values (as the error writer takes them).
template <typename... Inserts>
void writeStageMessage(const MessageTarget& to, MessageMark mark, int number, const char* format,
                       Inserts... inserts) {
  WriteErrorMsg(to.handle, number, to.component, format, inserts...);
  if (mark == MessageMark::kMarkBuild) QvxMarkMessage(to.build, number);
}

}  // namespace qvx
