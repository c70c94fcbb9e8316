// The synonym look-up's table for the request entry.
#include "context/rows.h"
#include "syn/termlookup.h"

namespace qvx::lex {

constinit const SynServices kSynServices = {
    .termLookup = termLookupEntry,
};

}  // namespace qvx::lex
