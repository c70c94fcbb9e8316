// The dictionary services' table for the request entry.
#include "dict/dict.h"
#include "context/rows.h"
#include "userdict/userdict.h"

namespace qvx::lex {

constinit const DictServices kDictServices = {
    .activate = NlpActivateDicts,
    .deactivate = NlpDeactivateDicts,
    .createUserDict = userdict::NlpCreateUserDict,
    .addWords = userdict::NlpAddWords,
    .alias = userdict::NlpUserDictAlias,
    .deleteWords = userdict::NlpDeleteWords,
    .readUserDict = userdict::NlpReadUserDict,
    .saveUserDict = userdict::NlpSaveUserDict,
    .lookupWords = userdict::NlpLookupWords,
    .deactivateSlot = deactivateDictSlot,
    .dictionaryTable = builtinDictionaryTable,
};

}  // namespace qvx::lex
