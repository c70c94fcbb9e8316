// The entries of a "to" filter (intermediate stream to a document).
#define QVX_FILTER_DIRECTION To
#define QVX_ENTRY(to, from) to
#include "entries.inc"
