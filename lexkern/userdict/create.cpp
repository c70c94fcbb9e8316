// Function 11: a new user dictionary of the access module, created under the
// caller's name and activated at once.
#include <cstring>

#include "context/accessmodule.h"
#include "context/context.h"
#include "dict/dict.h"
#include "qvx/lexkern/status.h"
#include "userdict.h"
#include "userfile.h"

namespace qvx::lex::userdict {
namespace {

constexpr uint32_t kFaultCreate = 1112;

uint16_t buildAnswer(Context& ctx, uint16_t answer) {
  switch (answer) {
    case kQvxDamOk: return kRcOk;
    case kQvxDamExists: return kRcExists;
    case kQvxDamNoMemory: return kRcNoMemory;
    case kQvxDamFailed: case kQvxDamNotSaved: case kQvxDamBadFile: return kRcTooManyFiles;
    default:
      recordFault(ctx, kFaultCreate, "LXUDCRT");
      return kRcUnexpected;
  }
}

}  // namespace

uint16_t NlpCreateUserDict(LX_CB& cb, Context& ctx) {
  if (!cb.lx_dict_names_p || !*cb.lx_dict_names_p) return kRcBadName;
  uint8_t index = NlpLangIndex(cb.lx_lang_code);
  if (index == 0 || index >= 32) return kRcNoHandler;  // not in the language list
  char name[kMaxDictName + 1];
  if (!nameWithExtension(ctx, cb.lx_dict_names_p, createdUserKind(), name, sizeof name)) return kRcBadName;
  if (!ctx.dam.module)
    if (uint16_t rc = loadAccessModule(ctx); rc != kRcOk) return rc;
  uint16_t further = 0;
  uint32_t value = 0;
  uint16_t rc = buildAnswer(ctx, damEntry<NlpBuildDamFn>(ctx.dam, kDamBuild)(ctx.dam.value, name, 0, 0, &further,
                                                                              &value));
  if (rc != kRcOk) return rc;
  damEntry<NlpCloseDamFn>(ctx.dam, kDamClose)(ctx.dam.value, value);
  // The module makes an untyped dictionary: it is stamped with its kind and
  // language before it is activated like any other.
  rc = stampModuleFile(name, createdUserKind(), cb.lx_lang_code);
  if (rc == kRcOk) {
    char* given = cb.lx_dict_names_p;
    cb.lx_dict_names_p = name;
    rc = NlpActivateDicts(cb, ctx);
    cb.lx_dict_names_p = given;
  }
  return rc;
}

}  // namespace qvx::lex::userdict
