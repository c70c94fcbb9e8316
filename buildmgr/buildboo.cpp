// The converter step: the converter's parameter block filled from the build
// record, and the converter's entry found by name.
//
// The converter (libbookconv.so) is loaded from the build's DLL directory
// for the call, as the filters are, rather than linked: the build manager
// runs, and reports a missing converter, while the converter is not there,
// and a test puts a converter of its own in the DLL directory of its build.
#include <cstdlib>
#include <string>

#include "bm.h"
#include "qvx/bookconv/bookconv.h"
#include "qvx/buildmgr.h"
#include "qvx/module.h"

namespace qvx::bm {
namespace {

constexpr char kConverterModule[] = "libbookconv.so";
constexpr char kConverterEntry[] = "Bif2Boo";
typedef void (*Bif2BooFn)(BUILDINFO* build, Q7BookInfo* info);

}  // namespace

void callConverter(BUILDINFO* build, Q7BookInfo& info, const std::string& dir) {
  LoadedModule converter(dir, kConverterModule);
  if (!converter.load()) {
    driverMessage(build, -msgno::kModuleCannotBeLoaded, "%s", converter.shown().c_str());
    info.sBI2BOrc = msgno::kModuleCannotBeLoaded;
    return;
  }
  auto entry = reinterpret_cast<Bif2BooFn>(converter.entry(kConverterEntry));
  if (entry == nullptr) {
    driverMessage(build, -msgno::kEntryIsMissingFromModule, "%s %s", kConverterEntry,
                  converter.path().c_str());
    info.sBI2BOrc = msgno::kEntryIsMissingFromModule;
    return;
  }
  entry(build, &info);
}

uint16_t BuildBOO(BUILDINFO& build) {
  const BBOINFO& nb = *build.pBBOInfo;
  const DEFAULTINFO& dirs = *build.pQ7Settings->pQ7TmpSet;
  Q7BookInfo info{};
  info.pszInFile = build.szBIFName;
  info.pszBookFile = nb.pBBOGenInfo->szBookFName;
  info.bQuickBuild = build.fQuickBuild;
  info.sTagType = 1;
  info.TagStart[0] = '<';
  info.TagEnd[0] = '>';
  info.sBookLevel = 12;
  info.bDebugFlag = build.fDebugFlag;
  info.pfAbortFlag = &build.fAbortFlag;
  info.szWorkDir = dirs.szWorkDir;
  info.szInstallDir = dirs.szInstallDir;
  info.szInstanceID = build.szInstanceID;
  info.bIncGraphics = nb.pBBOAdvInfo->fInclGraphics;
  info.bContinueMG = nb.pBBOAdvInfo->fContIfMissing;
  info.usDocType = build.usDocType;
  info.hfErrorMessageHandle = build.hfErrorMessageHandle;
  callConverter(&build, info, dirs.szDLLDir);
  // A cancelled conversion answers -5088: the build sees 5088.
  return static_cast<uint16_t>(std::abs(static_cast<int>(info.sBI2BOrc)));
}

}  // namespace qvx::bm

// Forwarded to the converter's own entry, found as the build does.
QVX_API void Bif2Boo(BUILDINFO* build, Q7BookInfo* info) {
  if (info == nullptr) return;
  qvx::bm::guarded(build, [&] {
    std::string dir;
    if (build != nullptr && build->pQ7Settings != nullptr && build->pQ7Settings->pQ7TmpSet != nullptr)
      dir = build->pQ7Settings->pQ7TmpSet->szDLLDir;
    if (dir.empty()) dir = qvx::plat::folderOf(reinterpret_cast<const void*>(&StartBuildBook));
    qvx::bm::callConverter(build, *info, dir);
    return 0;
  }, 0);
}
