// Book assembly: the two parameter blocks, the calls of the picture
// converter and the book file builder, their results as the converter's
// messages and codes, and the copy of the book to its path.
#include "assembly.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "ground/context/abort.h"
#include "bookcopy.h"
#include "ground/context/convmsg.h"
#include "ground/context/convstate.h"
#include "qvx/buildcmn/language.h"
#include "qvx/os.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/buildcmn/status.h"
#include "qvx/runtimedir.h"
#include "qvx/winerr.h"
#include "qvx/buildcmn/workfiles.h"
#include "ground/words/unistr.h"
#include "workfiles/workfile.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {
constexpr int16_t kBookLevel = 12;
constexpr int kListSecurity = 0, kListCopyright = 1, kListLanguage = 2;
constexpr int kWinSharingViolation = 32;

// A text the callee may keep a char* to for the length of its call; a null
// text stays null.
struct Text {
  explicit Text(const char* from) : present(from != nullptr), text(from ? from : "") {}
  char* get() { return present ? text.data() : nullptr; }
  bool present;
  std::string text;
};

const char* firstText(const Q7Global& g, int list) {
  const AttribInfoNode* node = g.pAttribInfo[list];
  return node != nullptr ? node->pAttribText : nullptr;
}

void runPictures(ConverterState& state, const AssemblyCallees& callees, const std::string& book) {
  const Q7BookInfo& info = *state.info;
  // A work book left by an earlier run of the same base name must not pass
  // as this run's picture part.
  qvx::os::removeFile(book.c_str());
  BOOL32 localCancel = 0;
  std::string workDir = info.szWorkDir != nullptr && *info.szWorkDir != '\0' ? info.szWorkDir : ".";
  Text pictures(state.g.pPICname), bookName(book.c_str()), work(workDir.c_str()),
      install(info.szInstallDir), instance(baseName(info)),
      copyright(firstText(state.g, kListCopyright)), security(firstText(state.g, kListSecurity));
  bldginit block{};
  block.pPICfile = pictures.get();
  block.pBOOKnam = bookName.get();
  block.ppErrorAnchor = nullptr;
  block.debug = info.bDebugFlag;
  block.pABORT = info.pfAbortFlag != nullptr ? info.pfAbortFlag : &localCancel;
  block.szWorkDir = work.get();
  block.szInstallDir = install.get();
  block.szInstanceID = instance.get();
  block.szCopyright = copyright.get();
  block.szSecurity = security.get();
  block.hfMessagePipe = state.sink.handle;
  convTrace(state.sink, kCompDriver, msgno::kConvertingPicturesOfBook5111, "");
  reportStatus(state, kQvxStatusPictures, 59);
  int16_t result = callees.pictures(&block);
  convTrace(state.sink, kCompDriver, msgno::kPictureConverterEndedWith, "%d", result);
  if (result == msgno::kConversionOfPicturesWasCancelled) {
    convMessage(state.sink, kCompDriver, kCodeCancelled);
    Q7Abort(kCodeCancelled);
  }
  if (result != 0) Q7Abort(result);
  // The picture converter answers 0 after a cancel and leaves the word set:
  // the book file builder must not start then.
  cancelCheck(state);
}

// The dictionary of the book's language, in the installation folder.
std::string dictionaryPath(ConverterState& state) {
  const char* language = firstText(state.g, kListLanguage);
  std::string source = language != nullptr ? language : "ENU";
  std::string id(source.size() + 1, '\0');
  Scm_Xoutcpy(state.lToken, id.data(), source.c_str());
  id.resize(std::strlen(id.c_str()));
  const char* installDir = state.info->szInstallDir;
  LANGDATA* node = nullptr;
  uint16_t count = 0;
  if (GetLangInfo(&node, id.c_str(), &count, installDir) != 0 || node == nullptr)
    q7bFail(state.sink, msgno::kDictionaryOfBooksLanguageIsNotInstalled, "%s", id.c_str());
  std::string file = node->pLEXFile != nullptr ? node->pLEXFile : "";
  FreeLangInfo(node);
  if (installDir == nullptr || *installDir == '\0') return file;
  return joinPath(installDir, file);
}

void runBuilder(ConverterState& state, const AssemblyCallees& callees, const std::string& book) {
  const Q7BookInfo& info = *state.info;
  BOOL32 localCancel = 0;
  std::string lex = dictionaryPath(state);
  const bool debug = info.bDebugFlag == 1;
  std::string log = buildFileName(info, qvx::ext::kFmg), source = buildFileName(info, qvx::ext::kInt),
              tsr = buildFileName(info, qvx::ext::kTsr), fxt = buildFileName(info, qvx::ext::kFxt),
              frf = buildFileName(info, qvx::ext::kFrf), bookName = book;
  if (state.io.fhInFile != nullptr) Q7Fclose(state, state.io.fhInFile);
  state.io.fhInFile = nullptr;
  bldxinit block{};
  block.pBOOKnam = bookName.data();
  block.pLEXfile = lex.data();
  block.pMSGfile = debug ? log.data() : nullptr;
  block.pSRCname = source.data();
  block.pTSRname = tsr.data();
  block.pTXTname = fxt.data();
  block.pXRFname = frf.data();
  block.debug = debug ? 1 : 0;
  block.msgs = debug ? 1 : 0;
  block.pABORT = info.pfAbortFlag != nullptr ? info.pfAbortFlag : &localCancel;
  block.cecp = state.g.sCodePage;
  convTrace(state.sink, kCompDriver, msgno::kBuildingBookFile, "");
  reportStatus(state, kQvxStatusBookFile, 85);
  errno = 0;
  int32_t result = callees.builder(&block);
  const int error = errno;  // why a write failed, before anything else sets it
  convTrace(state.sink, kCompDriver, msgno::kBookFileBuilderEndedWith, "%d", result);
  mapBuilderResult(state.sink, result, error, lex.c_str());
}
}  // namespace

namespace {
constexpr int kBookVocabularyLimit = 61440;  // different words a book file holds

// The lock's folder is the user's own: either it cannot be used (and the
// system says why), or another program holds the lock past the wait.
[[noreturn]] void lockFailed(const MessageSink& sink) {
  const int why = qvx::plat::prepareRuntimeFolder();
  convMessage(sink, kCompDriver, -msgno::kLinguisticLibrarysLockInCannotBeTaken, "%s %s",
              qvx::plat::runtimeFolder().c_str(), why != 0 ? std::strerror(why) : "another program holds it");
  Q7Abort(msgno::kLinguisticLibrarysLockInCannotBeTaken);
}
}  // namespace

AssemblyCallees defaultAssemblyCallees() { return {::artconv, ::BOOKIDX}; }

void mapBuilderResult(const MessageSink& sink, int32_t result, int error, const char* dictionary) {
  switch (result) {
    case BLDX_OK:
      return;
    case BLDX_BAD_DICTIONARY:
      convMessage(sink, kCompDriver, -msgno::kDictionaryIsDamagedBookCannotGetItsSearch, "%s", dictionary);
      Q7Abort(msgno::kDictionaryIsDamagedBookCannotGetItsSearch);
    case BLDX_MAX_RECORDS:
      convMessage(sink, kCompDriver, -msgno::kBookHoldsMoreInterchangeRecordsThanBookFile);
      Q7Abort(msgno::kBookFileCouldNotBeBuiltCode);
    case BLDX_LINE_TOO_LONG:
      convMessage(sink, kCompDriver, -msgno::kRecordIsLongerThanItsLimit);
      Q7Abort(msgno::kRecordIsLongerThanItsLimit);
    case BLDX_CANCELLED:
      convMessage(sink, kCompDriver, -kCodeCancelled);
      Q7Abort(kCodeCancelled);
    case BLDX_NO_LOCK:
      lockFailed(sink);
    case BLDX_WRITE:
      // A full disk or a file-size limit: the reason is what the user acts on.
      convMessage(sink, kCompDriver, -msgno::kBookFileBuilderCannotWriteItsFiles, "%s",
                  std::strerror(error != 0 ? error : EIO));
      Q7Abort(msgno::kBookFileCouldNotBeBuiltCode);
    case BLDX_VOCABULARY:
      convMessage(sink, kCompDriver, -msgno::kBookHasMoreDifferentWordsThanBookFile, "%d", kBookVocabularyLimit);
      Q7Abort(msgno::kBookFileCouldNotBeBuiltCode);
    default:
      convMessage(sink, kCompDriver, -msgno::kBookFileCouldNotBeBuiltCode, "%d", result);
      convTrace(sink, kCompDriver, msgno::kBookFileBuildersLogInWorkFolderTells, "");
      Q7Abort(msgno::kBookFileCouldNotBeBuiltCode);
  }
}

void copyFailed(const MessageSink& sink, int error, const char* destination) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      convMessage(sink, kCompDriver, msgno::kFolderOfBookFileDoesNotExist, "%s", destination);
      Q7Abort(msgno::kFolderOfBookFileDoesNotExist);
    case ENOSPC:
    case EDQUOT: {
      std::string folder = destination;
      size_t slash = folder.find_last_of('/');
      folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
      convMessage(sink, kCompDriver, msgno::kThereIsNoSpaceLeftForBookFile, "%s", folder.c_str());
      Q7Abort(msgno::kThereIsNoSpaceLeftForBookFile);
    }
    case EBUSY:
    case ETXTBSY:
      convMessage(sink, kCompDriver, -msgno::kBookFileCannotBeCopiedToSystemError, "%s%d", destination,
                  kWinSharingViolation);
      convMessage(sink, kCompDriver, -msgno::kWorkFileCannotBeOpened, "%s", destination);
      Q7Abort(-msgno::kBookFileCannotBeCopiedToSystemError);
    default:
      convMessage(sink, kCompDriver, -msgno::kBookFileCannotBeCopiedToSystemError, "%s%d", destination,
                  qvx::plat::winErrorFromErrno(error));
      Q7Abort(msgno::kBookFileCannotBeCopiedToSystemError);
  }
}

namespace {

// The folder part of a path ("." for a bare name).
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Whether two paths name one entry of one folder, the file there or not.
bool sameEntry(const std::string& a, const std::string& b) {
  if (QvxSameFile(a.c_str(), b.c_str())) return true;
  return nameOf(a) == nameOf(b) && QvxSameFile(folderOf(a).c_str(), folderOf(b).c_str());
}

}  // namespace

std::string workBookPath(const Q7BookInfo& info) {
  // The picture converter removes the work book first and the builder
  // writes it from the start: were it the book itself, a failed build would
  // leave no book.
  std::string work = buildFileName(info, qvx::ext::kBoo);
  if (info.pszBookFile != nullptr && sameEntry(work, info.pszBookFile)) return buildFileName(info, qvx::ext::kBooNew);
  return work;
}

void buildBookWith(ConverterState& state, const AssemblyCallees& callees) {
  const Q7BookInfo& info = *state.info;
  if (info.sBookLevel != kBookLevel)
    q7bFail(state.sink, msgno::kBookLevelIsNotSupportedOnlyLevel12, "%d", info.sBookLevel);
  const std::string book = workBookPath(info);
  runPictures(state, callees, book);
  runBuilder(state, callees, book);
  if (info.pszBookFile == nullptr) return;
  // The work book is renamed into place, unless debug mode keeps it where it
  // is (a work book under the other name would be the book itself).
  const bool keep = info.bDebugFlag == 1 && book == buildFileName(info, qvx::ext::kBoo);
  const int error = keep ? copyBookFile(book, info.pszBookFile) : moveBookFile(book, info.pszBookFile);
  if (error != 0) copyFailed(state.sink, error, info.pszBookFile);
}

void BuildBook(ConverterState& state) { buildBookWith(state, defaultAssemblyCallees()); }

}  // namespace qvx::conv
