// Messages of the converter: written to the outside error writer with the
// conversion's message handle; every message but a debug trace also marks
// the build, so that a conversion with messages ends the build with 1203.
#pragma once
#include <cstdint>

#include "abort.h"
#include "qvx/qvxerror.h"

namespace qvx::conv {

inline constexpr char kCompDriver[] = "Q7B";

// The running conversion's message handle (0 when none runs).
uint32_t messageHandle();
// Marks the build for a message that was written.
void markMessage(int number);
// Whether debug-mode traces are written.
bool tracing();

// number: negative for an error; format: "%s"/"%d" items, then their
// values (as the error writer takes them); no format: no inserts.
template <typename... Inserts>
void convMessage(const char* component, int number, const char* format, Inserts... inserts) {
  WriteErrorMsg(messageHandle(), number, component, format, inserts...);
  markMessage(number);
}
inline void convMessage(const char* component, int number) { convMessage(component, number, ""); }

// A trace message: written only in debug mode, never marks the build.
template <typename... Inserts>
void convTrace(const char* component, int number, const char* format, Inserts... inserts) {
  if (tracing()) WriteErrorMsg(messageHandle(), number, component, format, inserts...);
}

// Writes error -code (component "Q7B") and ends the conversion with code.
template <typename... Inserts>
[[noreturn]] void q7bFail(int16_t code, const char* format, Inserts... inserts) {
  convMessage(kCompDriver, -code, format, inserts...);
  Q7Abort(code);
}
[[noreturn]] inline void q7bFail(int16_t code) { q7bFail(code, ""); }

}  // namespace qvx::conv
