// The dictionary services' table for the request entry.
#include "context/rows.h"
#include "dict/dict.h"

namespace qvx::lex {

constinit const DictServices kDictServices = {
    .activate = NlpActivateDicts,
    .deactivate = NlpDeactivateDicts,
    .deactivateSlot = deactivateDictSlot,
    .dictionaryTable = builtinDictionaryTable,
};

}  // namespace qvx::lex
