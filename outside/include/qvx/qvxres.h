// The resource library of message texts, a module loaded by the name
// "QVXRES" (qvxres.so). One entry: the text of a string resource by number.
#pragma once
#include "qvx/export.h"

// Copies the text of resource `id` into buffer (at most size-1 bytes and a
// NUL). Returns the text's length, 0 when there is no such resource.
typedef int (*QvxResStringFn)(unsigned id, char* buffer, int size);
#define QVX_RES_STRING_ENTRY "QvxResString"
