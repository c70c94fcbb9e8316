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

// The same message with its inserts kept apart, for a caller that shows the
// catalogue's text of the number: each conversion item of the format ("%s",
// "%d", "%5lu", ...) formatted on its own, in order, as an insert list
// (NUL-ended texts closed by an empty one); literal text of the format
// belongs to no insert. Either sink, or both, may be registered; standard
// error gets a message only when neither is.
typedef void (*QvxErrorInsertSink)(void* context, uint32_t handle, int number,
                                   const char* component, const char* text,
                                   const char* inserts);
QVX_API void QvxSetErrorInsertSink(QvxErrorInsertSink sink, void* context);
