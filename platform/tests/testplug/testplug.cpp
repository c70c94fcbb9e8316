// A tiny module for the loader tests: one entry that proves it ran.
#include "qvx/export.h"

QVX_API int TestPlugEntry(int value) { return value * 2 + 1; }
