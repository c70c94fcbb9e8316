// The dictionary services' table for the request entry.
#include "dict.h"
#include "entry/services.h"

namespace qvx::lex {

// The user dictionaries' own functions are not built yet.
constinit const DictServices kDictServices = {
    .activate = NlpActivateDicts,
    .deactivate = NlpDeactivateDicts,
    .createUserDict = serviceNotAvailable,
    .addWords = serviceNotAvailable,
    .alias = serviceNotAvailable,
    .deleteWords = serviceNotAvailable,
    .readUserDict = serviceNotAvailable,
    .saveUserDict = serviceNotAvailable,
    .lookupWords = serviceNotAvailable,
    .deactivateSlot = deactivateDictSlot,
    .dictionaryTable = builtinDictionaryTable,
};

}  // namespace qvx::lex
