// The user dictionaries' table for the request entry.
#include "context/rows.h"
#include "userdict.h"

namespace qvx::lex {

constinit const UserDictServices kUserDictServices = {
    .createUserDict = userdict::NlpCreateUserDict,
    .addWords = userdict::NlpAddWords,
    .alias = userdict::NlpUserDictAlias,
    .deleteWords = userdict::NlpDeleteWords,
    .readUserDict = userdict::NlpReadUserDict,
    .saveUserDict = userdict::NlpSaveUserDict,
    .lookupWords = userdict::NlpLookupWords,
};

}  // namespace qvx::lex
