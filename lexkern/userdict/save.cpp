// Function 23 and the writer behind it: a user dictionary saved under a new
// or its old name, as a text word list or a file of the access module.
#include "context/accessmodule.h"
#include "context/context.h"
#include "dict/user/damdict.h"
#include "dict/dict.h"
#include "dict/user/wordlist.h"
#include "qvx/lexkern/status.h"
#include "textentry.h"
#include "userdict.h"
#include "userfile.h"

namespace qvx::lex::userdict {
namespace {

constexpr uint32_t kFaultReopen = 1413;

// The save types: a file of the access module or a text word list.
constexpr uint16_t kTypeModule = 1, kTypeText = 2;

bool isTextKind(const Context& ctx, uint8_t kind) {
  const DictKindOps* ops = dictKindOps(ctx, kind);
  return ops && ops->wordList;
}

// The module writes its dictionary into the work copy when it closes it;
// that copy goes to the target, and the work copy is opened again whatever
// happened, so that the slot stays usable.
uint16_t saveModuleFile(Context& ctx, const Slot& s, const char* target, uint8_t kind) {
  UserDict& u = *s.dict;
  uint16_t answer = damEntry<NlpCloseDamFn>(ctx.dam, kDamClose)(ctx.dam.value, u.value);
  uint16_t rc = answer == kQvxDamOk ? writeModuleFile(u.workName, target, kind, s.record->language) : kRcFileError;
  uint32_t value = 0;
  answer = damEntry<NlpOpenDamFn>(ctx.dam, kDamOpen)(ctx.dam.value, u.workName, 0, 0, &value, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr);
  if (answer != kQvxDamOk) {
    recordFault(ctx, kFaultReopen, "LXUDSAVE");
    return kRcUnexpected;
  }
  u.value = value;
  return rc;
}

uint16_t saveTextList(Context& ctx, const Slot& s, const char* target, uint8_t kind) {
  std::vector<uint8_t> bytes(kWordListLine + 1);
  bytes.resize(wordListHeaderLine(ctx, kind, s.record->level, s.record->language, bytes.data()));
  bytes.push_back('\n');
  bool skipped = false;
  uint16_t rc = walkEntries(ctx, s, {}, [&](const Entry& e) {
    if (!formatEntry(ctx, e, s.record->language, bytes)) skipped = true;
    return true;
  });
  if (rc == kRcOk) rc = replaceWhole(target, bytes);
  return rc == kRcOk && skipped ? kRcSomeLeftOut : rc;
}

}  // namespace

uint16_t NlpWriteUserDict(Context& ctx, const Slot& s, const char* name, uint8_t kind) {
  char target[kMaxDictName + 1];
  if (!nameWithExtension(ctx, name, kind, target, sizeof target)) return kRcBadName;
  return isTextKind(ctx, kind) ? saveTextList(ctx, s, target, kind) : saveModuleFile(ctx, s, target, kind);
}

uint16_t NlpSaveUserDict(LX_CB& cb, Context& ctx) {
  Slot s;
  if (slotOf(ctx, cb.lx_dict_tkns[0], s) != kRcOk) return kRcTokenNotOpen;
  const DictKindOps* own = s.record->ops;
  if (!own || own->userForm == UserForm::None) return kRcTokenNotOpen;
  if (cb.lx_add_form_f > 3 || cb.lx_add_type_f > 2) return kRcNullArgument;
  if (!cb.lx_dict_names_p || !*cb.lx_dict_names_p) return kRcBadName;
  auto form = cb.lx_add_form_f ? static_cast<UserForm>(cb.lx_add_form_f) : own->userForm;
  uint16_t type = cb.lx_add_type_f ? cb.lx_add_type_f : own->wordList ? kTypeText : kTypeModule;
  return NlpWriteUserDict(ctx, s, cb.lx_dict_names_p, kindNumber(savedKind(form, type == kTypeText)->kind));
}

}  // namespace qvx::lex::userdict
