// The entries of a "from" filter (a document to the intermediate stream).
#define QVX_FILTER_DIRECTION From
#define QVX_ENTRY(to, from) from
#include "entries.inc"
