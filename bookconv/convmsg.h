// Messages of the converter: written to the outside error writer with the
// conversion's message handle; every message but a debug trace also marks
// the build, so that a conversion with messages ends the build with 1203.
#pragma once
#include <cstdint>

namespace qvx::conv {

inline constexpr char kCompDriver[] = "Q7B";

// number: negative for an error; format: "%s"/"%d" items and their values.
// Without a format the message has no inserts.
void convMessage(const char* component, int number);
void convMessage(const char* component, int number, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// A trace message: written only in debug mode, never marks the build.
void convTrace(const char* component, int number, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Writes error -code (component "Q7B") and ends the conversion with code.
[[noreturn]] void q7bFail(int16_t code);
[[noreturn]] void q7bFail(int16_t code, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace qvx::conv
