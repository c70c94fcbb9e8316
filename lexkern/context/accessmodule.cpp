// The outside dictionary access module: loaded by its Windows name through
// the platform's module resolver, its fourteen entries bound by name.
#include "accessmodule.h"

#include <cerrno>
#include <string>

#include "qvx/lexkern/status.h"
#include "qvx/module.h"

namespace qvx::lex {
namespace {

constexpr const char* kEntryNames[kAccessModuleEntries] = {
    "NlpInitDam",   "NlpTermDam",      "NlpBuildDam",     "NlpOpenDam",     "NlpCloseDam",
    "NlpFndTermDam", "NlpNxtPrvDam",   "NlpInsEntryDam",  "NlpUpdEntryDam", "NlpDelEntryDam",
    "NlpRetEntryDam", "NlpCompTermsDam", "NlpFlushDam",   "NlpValidateDam"};
constexpr uint32_t kFaultDamInit = 2016;

// The module lives beside the library, in the build's module directory,
// unless the context's table names a folder.
std::string moduleFolder(const Context& ctx) {
  const char* dir = ctx.ops->folders.accessModule;
  if (dir && *dir) return dir;
  return plat::folderOf(reinterpret_cast<const void*>(&loadAccessModule));
}

}  // namespace

uint16_t loadAccessModule(Context& ctx) {
  AccessModule& dam = ctx.dam;
  errno = 0;
  dam.module = plat::loadModuleFrom({moduleFolder(ctx)}, "LXQDAMN.DLL");
  if (!dam.module) return errno == ENOMEM ? kRcNoMemory : kRcNoAccessModule;
  for (int i = 0; i < kAccessModuleEntries; ++i) {
    dam.entries[i] = plat::moduleEntry(dam.module, kEntryNames[i]);
    if (!dam.entries[i]) {
      plat::freeModule(dam.module);
      dam = {};
      return kRcNoAccessModule;
    }
  }
  uint16_t answer = damEntry<NlpInitDamFn>(dam, kDamInit)(&dam.value);
  if (answer == 0) return kRcOk;
  plat::freeModule(dam.module);  // not initialised: nothing to end
  dam = {};
  if (answer == 11) return kRcNoMemory;
  recordFault(ctx, kFaultDamInit, "LXCTXDAM");
  return kRcUnexpected;
}

void unloadAccessModule(AccessModule& dam) {
  if (!dam.module) return;
  damEntry<NlpTermDamFn>(dam, kDamTerm)(dam.value);
  plat::freeModule(dam.module);
  dam = {};
}

}  // namespace qvx::lex
