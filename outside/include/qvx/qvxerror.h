// The outside error writer: receives every message a stage writes.
#pragma once
#include <cstdint>
#include "qvx/export.h"

// handle: message handle (0 throughout a build); number: message number,
// negative for errors; component: three letters or null; format: printf-style
// with %s and %d items. The result is not used by callers.
QVX_API int WriteErrorMsg(uint32_t handle, int number, const char* component,
                          const char* format, ...);

// Where written messages go. text is the formatted text (may be empty).
// With no sink registered, one line per message goes to standard error.
typedef void (*QvxErrorSink)(void* context, uint32_t handle, int number,
                             const char* component, const char* text);
QVX_API void QvxSetErrorSink(QvxErrorSink sink, void* context);
