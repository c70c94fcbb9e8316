// The build driver: one build from its checks to its end status.
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include "bm.h"
#include "qvx/buildmgr.h"
#include "qvx/buildcmn/language.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/qvxmem.h"
#include "qvx/rulesio.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/buildcmn/status.h"
#include "qvx/buildcmn/workfiles.h"

namespace qvx::bm {
namespace {

// The thread the build runs on, and the exhaustion hook that was there
// before the build put its own in place. One build per process.
std::atomic<std::thread::id> buildThread{};
std::atomic<QvxMemExhaustedHook> previousExhaustedHook{nullptr};

// The memory service ran out and has written 502: end the build when it
// runs on this thread (the entry catches the exit), else pass it on.
void onMemoryExhausted() {
  if (buildThread.load() == std::this_thread::get_id())
    throw qvx::StageExit(msgno::kNotEnoughMemoryIsAvailableToContinue);
  if (QvxMemExhaustedHook previous = previousExhaustedHook.load()) previous();
}

// For the length of one build: the build is the process's current one (the
// filters' status callback polls it) and exhaustion ends it with 502.
class BuildScope {
 public:
  explicit BuildScope(BUILDINFO* build) : previousBuild_(QvxSetCurrentBuild(build)) {
    buildThread.store(std::this_thread::get_id());
    previousExhaustedHook.store(BMS_SetExhaustedHook(onMemoryExhausted));
  }
  ~BuildScope() {
    BMS_SetExhaustedHook(previousExhaustedHook.exchange(nullptr));
    buildThread.store(std::thread::id{});
    // Cleared, so that the callback never reads a record its caller has
    // since let go.
    QvxSetCurrentBuild(previousBuild_);
  }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  BUILDINFO* previousBuild_;
};

// The work folder as message 1200 shows it: without its trailing "/".
std::string workFolderShown(const DEFAULTINFO& dirs) {
  char shown[QVX_PATH_SIZE];
  qvx::copyField(shown, sizeof shown, std::string_view(dirs.szWorkDir, strnlen(dirs.szWorkDir, sizeof dirs.szWorkDir)));
  RemoveSlash(shown);
  return shown;
}

// The checks and the two stages. Returns the converter's code (0 when the
// book was built); a failed check ends the build through stopBuild.
uint16_t runStages(BUILDINFO& build) {
  const DEFAULTINFO& dirs = *build.pQ7Settings->pQ7TmpSet;
  BBOINFO& nb = *build.pBBOInfo;
  const BBOADVINFO& adv = *nb.pBBOAdvInfo;

  if (uint16_t rc = verifyOutputDirectory(dirs.szWorkDir, 1))
    stopBuild(&build, rc, -msgno::kWorkDirectoryCannotBeWrittenTo, "%s",
              workFolderShown(dirs).c_str());
  refuseIrregularDocument(build);
  refuseBookOverInput(build);
  // The probe never touches a book that exists: it proves that the book
  // could be replaced (write access, a fresh file in its folder).
  if (uint16_t rc = verifyOutputDirectory(nb.pBBOGenInfo->szBookFName, 0))
    stopBuild(&build, rc, -msgno::kBookFileCannotBeWritten, "%s", nb.pBBOGenInfo->szBookFName);

  LANGDATA* languages = nullptr;
  uint16_t count = 0;
  if (uint16_t rc = GetLangInfo(&languages, adv.szDictionary, &count, dirs.szInstallDir)) {
    FreeLangInfo(languages);
    stopBuild(&build, rc, -msgno::kLanguageOfBookIsNotKnownOrIts, "");
  }
  if (languages == nullptr) stopBuild(&build, 1, -msgno::kNoLanguageIsInstalledForBook, "");
  const std::string dictionary =
      qvx::joinPath(dirs.szInstallDir, languages->pLEXFile != nullptr ? languages->pLEXFile : "");
  FreeLangInfo(languages);
  if (uint16_t rc = CheckForFileExist(dictionary.c_str()))
    stopBuild(&build, rc, -msgno::kDictionaryOfBooksLanguageIsNotInstalled, "");

  // Without a base name of its own the build would share work files with
  // another one.
  if (uint16_t rc = GetNewInstanceID(build.szInstanceID, &build))
    stopBuild(&build, rc, -msgno::kWorkDirectoryCannotBeWrittenTo, "%s",
              workFolderShown(dirs).c_str());
  if (adv.fSaveBIF)
    writeStageMessage({0, nullptr, &build}, MessageMark::kNoMark, msgno::kDebugModeWorkFilesOfThisBuildAre, "%s",
                      build.szInstanceID);  // a trace

  if (BuildBIF(build) != 0)
    stopBuild(&build, kBifFailed, -msgno::kConversionOfDocumentIntoBookInputFormatFailed, "");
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

// The build's one catch: a fatal exit (its message written where the fault
// was found) ends the build with its code; running out of memory in the
// C++ library (502) or any other fault (6500) ends it the same way.
uint16_t runGuarded(BUILDINFO& build) {
  try {
    return runStages(build);
  } catch (const qvx::StageExit& exit) {
    return static_cast<uint16_t>(exit.code());
  } catch (const std::bad_alloc&) {
    driverMessage(&build, -msgno::kNotEnoughMemoryIsAvailableToContinue, "");
    return msgno::kNotEnoughMemoryIsAvailableToContinue;
  } catch (...) {
    driverMessage(&build, -msgno::kInternalErrorInAtLine, "%s %d", __FILE_NAME__, __LINE__);
    return msgno::kInternalErrorInAtLine;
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
  BuildScope scope(build);
  build->fDebugFlag = build->pBBOInfo->pBBOAdvInfo->fSaveBIF;
  qvx::storeWord(build->fAbortFlag, 0);
  build->szBIFName[0] = '\0';  // no file of an earlier build is this build's
  uint16_t status = SendStatus(build, kQvxStatusStart, 0);
  if (status == 0) status = runGuarded(*build);
  reportEnd(*build, status);
  CleanupBuild(*build);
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
  BUILDINFO* build = QvxCurrentBuild();
  return build != nullptr && qvx::loadWord(build->fAbortFlag) != 0 ? -1 : 0;
}
