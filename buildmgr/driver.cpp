// The build driver: one build from its checks to its end status.
#include <unistd.h>

#include <atomic>
#include <new>
#include <cstring>
#include <string>

#include "bm.h"
#include "qvx/buildmgr.h"
#include "qvx/language.h"
#include "qvx/oswrap.h"
#include "qvx/paths.h"
#include "qvx/rulesio.h"
#include "qvx/status.h"
#include "qvx/workfiles.h"

namespace qvx::bm {
namespace {

// The build that runs now, polled by the filters through QVX_Query_Status;
// one build per process. Cleared when the build ends, so that the status
// callback never reads a record its caller has since let go.
std::atomic<BUILDINFO*> runningBuild{nullptr};

// The work folder as message 1200 shows it: without its trailing "/".
std::string workFolderShown(const DEFAULTINFO& dirs) {
  char shown[QVX_PATH_SIZE];
  qvx::copyField(shown, sizeof shown, std::string_view(dirs.szWorkDir, strnlen(dirs.szWorkDir, sizeof dirs.szWorkDir)));
  RemoveSlash(shown);
  return shown;
}

// The checks and the two stages. Returns the status word: 0, or the code
// the build failed with.
uint16_t runStages(BUILDINFO& build) {
  const DEFAULTINFO& dirs = *build.pQ7Settings->pQ7TmpSet;
  BBOINFO& nb = *build.pBBOInfo;
  const BBOADVINFO& adv = *nb.pBBOAdvInfo;

  if (uint16_t rc = verifyOutputDirectory(dirs.szWorkDir, 1)) {
    driverMessage(&build, -1200, "%s", workFolderShown(dirs).c_str());
    return rc;
  }
  // The probe never touches a book that exists: it proves that the book
  // could be replaced (write access, a fresh file in its folder).
  if (uint16_t rc = verifyOutputDirectory(nb.pBBOGenInfo->szBookFName, 0)) {
    driverMessage(&build, -516, "%s", nb.pBBOGenInfo->szBookFName);
    return rc;
  }

  LANGDATA* languages = nullptr;
  uint16_t count = 0;
  if (uint16_t rc = GetLangInfo(&languages, adv.szDictionary, &count, dirs.szInstallDir)) {
    driverMessage(&build, -512, "");
    FreeLangInfo(languages);
    return rc;
  }
  if (languages == nullptr) {
    driverMessage(&build, -1204, "");
    return 1;
  }
  const std::string dictionary =
      qvx::joinPath(dirs.szInstallDir, languages->pLEXFile != nullptr ? languages->pLEXFile : "");
  FreeLangInfo(languages);
  if (uint16_t rc = CheckForFileExist(dictionary.c_str())) {
    driverMessage(&build, -5096, "");
    return rc;
  }

  // Without a base name of its own the build would share work files with
  // another one.
  if (uint16_t rc = GetNewInstanceID(build.szInstanceID, &build)) {
    driverMessage(&build, -1200, "%s", workFolderShown(dirs).c_str());
    return rc;
  }
  if (adv.fSaveBIF) WriteErrorMsg(0, 1036, nullptr, "%s", build.szInstanceID);  // a trace

  if (BuildBIF(build) != 0) {
    driverMessage(&build, -552, "");
    return kBifFailed;
  }
  // Only messages of the conversion decide between the two success ends.
  nb.pBBOMsgInfo->sNumMsgs = 0;
  return BuildBOO(build);
}

// The filters look for the recogniser in the current directory. A failure
// changes nothing else: the build's paths are absolute, and a missing
// install directory shows itself at the dictionary check.
void enterInstallDir(const BUILDINFO* build) {
  if (build == nullptr || build->pQ7Settings == nullptr || build->pQ7Settings->pQ7TmpSet == nullptr)
    return;
  const char* dir = build->pQ7Settings->pQ7TmpSet->szInstallDir;
  if (dir[0] != '\0') {
    [[maybe_unused]] int ignored = ::chdir(dir);
  }
}

// The stages; running out of memory (502) or any other fault (6500) ends
// the build like a failed step, with its end status.
uint16_t runGuarded(BUILDINFO& build) {
  try {
    return runStages(build);
  } catch (const std::bad_alloc&) {
    driverMessage(&build, -502, "");
    return 502;
  } catch (...) {
    driverMessage(&build, -6500, "%s %d", __FILE_NAME__, __LINE__);
    return 6500;
  }
}

void reportEnd(BUILDINFO& build, uint16_t status) {
  if (status == kConversionCancelled)
    SendStatus(&build, kQvxEndCancelled, 0);
  else if (status != 0)
    SendStatus(&build, kQvxEndFailed, status);  // the code in place of the percentage
  else if (build.pBBOInfo->pBBOMsgInfo->sNumMsgs > 0)
    SendStatus(&build, kQvxEndDoneWithMessages, 100);
  else
    SendStatus(&build, kQvxEndDone, 100);
}

}  // namespace

void CleanupBuild(BUILDINFO& build) {
  qvx::storeWord(build.fAbortFlag, 0);
  const BBOINFO* nb = build.pBBOInfo;
  if (nb != nullptr && nb->pBBOAdvInfo != nullptr && nb->pBBOAdvInfo->fSaveBIF == 0 &&
      build.szBIFName[0] != '\0')
    QvxDelete(build.szBIFName);
  if (build.pRulesData != nullptr) {
    FreeRULESDATA(build.pRulesData);
    build.pRulesData = nullptr;
  }
}

}  // namespace qvx::bm

using namespace qvx::bm;

namespace {
void runBuild(BUILDINFO* build) {
  if (!recordIsWhole(build)) {
    SendStatus(build, kQvxEndFailed, kMsgIncomplete);
    if (build != nullptr) {
      build->szBIFName[0] = '\0';  // an earlier build's file is not this one's to remove
      CleanupBuild(*build);
    }
    return;
  }
  runningBuild.store(build);
  build->fDebugFlag = build->pBBOInfo->pBBOAdvInfo->fSaveBIF;
  qvx::storeWord(build->fAbortFlag, 0);
  build->szBIFName[0] = '\0';  // no file of an earlier build is this build's
  uint16_t status = SendStatus(build, kQvxStatusStart, 0);
  if (status == 0) status = runGuarded(*build);
  reportEnd(*build, status);
  CleanupBuild(*build);
  runningBuild.store(nullptr);
}
}  // namespace

QVX_API uint16_t BuildTheBook(BUILDINFO* build) {
  guarded(build, [&] {
    runBuild(build);
    return 0;
  }, 0);
  return 0;
}

QVX_API uint16_t StartBuildBook(BUILDINFO* build) {
  if (build != nullptr && build->pBBOInfo != nullptr && build->pBBOInfo->pBBOAdvInfo != nullptr)
    build->pBBOInfo->pBBOAdvInfo->fSaveBIF = build->fDebugFlag;
  enterInstallDir(build);
  // The message channel: nothing to open, the handle is 0.
  if (build != nullptr) build->hfErrorMessageHandle = 0;
  BuildTheBook(build);
  return 0;
}

QVX_API int32_t QVX_STDCALL QVX_Query_Status(int32_t /*percent*/) {
  BUILDINFO* build = runningBuild.load();
  return build != nullptr && qvx::loadWord(build->fAbortFlag) != 0 ? -1 : 0;
}
