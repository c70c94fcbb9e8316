// Messages of the converter: written to the outside error writer through the
// conversion's message sink; every message but a debug trace also marks the
// build, so that a conversion with messages ends the build with 1203.
#pragma once
#include <cstdint>

#include "abort.h"
#include "qvx/buildcmn/records.h"
#include "qvx/buildcmn/stagemsg.h"

namespace qvx::conv {

inline constexpr char kCompDriver[] = "Q7B";

// Where a conversion's messages go: the error writer's handle, the build
// record that a message marks (so that a build with messages ends with
// 1203) and whether debug-mode traces are written. Every message of the
// converter goes through the sink of its own conversion.
struct MessageSink {
  BUILDINFO* build = nullptr;  // the caller's build handle, for SendStatus
  uint32_t handle = 0;
  bool debug = false;
  MessageTarget target(const char* component) const { return {handle, component, build}; }
};

// number: negative for an error; format: "%s"/"%d" items, then their
// values (as the error writer takes them); no format: no inserts.
template <typename... Inserts>
void convMessage(const MessageSink& sink, const char* component, int number, const char* format,
                 Inserts... inserts) {
  writeStageMessage(sink.target(component), MessageMark::kMarkBuild, number, format, inserts...);
}
inline void convMessage(const MessageSink& sink, const char* component, int number) {
  convMessage(sink, component, number, "");
}

// A trace message: written only in debug mode, never marks the build.
template <typename... Inserts>
void convTrace(const MessageSink& sink, const char* component, int number, const char* format,
               Inserts... inserts) {
  if (sink.debug) writeStageMessage(sink.target(component), MessageMark::kNoMark, number, format, inserts...);
}

// Writes error -code (component "Q7B") and ends the conversion with code.
template <typename... Inserts>
[[noreturn]] void q7bFail(const MessageSink& sink, int16_t code, const char* format, Inserts... inserts) {
  convMessage(sink, kCompDriver, -code, format, inserts...);
  Q7Abort(code);
}
[[noreturn]] inline void q7bFail(const MessageSink& sink, int16_t code) { q7bFail(sink, code, ""); }

}  // namespace qvx::conv
