// The resource library of message texts, a module loaded by the name
// "QVXRES" (qvxres.so). Its catalogue is described in docs/messages.md.
#pragma once
#include "qvx/export.h"

// Copies the text of resource `id` into buffer (at most size-1 bytes and a
// NUL). Returns the length copied, 0 when there is no such resource (no
// resource has an empty text).
typedef int (*QvxResStringFn)(unsigned id, char* buffer, int size);
#define QVX_RES_STRING_ENTRY "QvxResString"

// Lists the resource numbers that have a text, in ascending order: fills at
// most `capacity` of them into ids (may be null) and returns how many there
// are in all.
typedef int (*QvxResIdsFn)(unsigned* ids, int capacity);
#define QVX_RES_IDS_ENTRY "QvxResIds"

QVX_API int QvxResString(unsigned id, char* buffer, int size);
QVX_API int QvxResIds(unsigned* ids, int capacity);
