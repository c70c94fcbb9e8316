// The BIF step: the head of the book input format, then the document
// filters. The recogniser names the document's type, the read filter of
// that type turns the document into the intermediate stream, and the write
// filter appends the BIF body under the rules.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bm.h"
#include "qvx/buildmgr.h"
#include "qvx/j7jaddr.h"
#include "qvx/os.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/probedoc.h"
#include "qvx/buildcmn/rulesdata.h"
#include "qvx/buildcmn/status.h"
#include "qvx/buildcmn/workfiles.h"

namespace qvx::bm {
namespace {

constexpr char kComponent[] = "BIF";
constexpr int kResultCancelled = 13;

// The filters' conversion entry (J7Jfrom and J7Jto alike).
typedef int32_t(QVX_STDCALL* FilterStatusFn)(int32_t percent);
typedef int32_t(QVX_STDCALL* FilterConvertFn)(const char* first, const char* second,
                                              const char* version, const char* const* options,
                                              FilterStatusFn status);

// Types whose read filters this system names by module when they are
// missing (every other known type is named by its document type).
constexpr int kNamedByModule[] = {5, 6, 7, 33, 42, 44, 48, 49};

// The rules' address is valid for the write filter only while it is
// registered: a filter never reads through an address that this process has
// not handed out.
class RegisteredRules {
 public:
  explicit RegisteredRules(const RULESDATA* rules)
      : address_(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(rules))) {
    if (address_ != 0) J7JRegisterAddress(address_, J7J_ADDR_RULES);
  }
  ~RegisteredRules() {
    if (address_ != 0) J7JReleaseAddress(address_, J7J_ADDR_RULES);
  }
  RegisteredRules(const RegisteredRules&) = delete;
  RegisteredRules& operator=(const RegisteredRules&) = delete;
  uint64_t address() const { return address_; }

 private:
  uint64_t address_;
};

// Options of a filter call: strings owned here, handed on as a null-ended
// array of pointers.
class Options {
 public:
  explicit Options(std::vector<std::string> texts) : texts_(std::move(texts)) {
    for (const std::string& t : texts_) pointers_.push_back(t.c_str());
    pointers_.push_back(nullptr);
  }
  const char* const* array() const { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};

class BifStep {
 public:
  explicit BifStep(BUILDINFO& build)
      : build_(build),
        gen_(*build.pBBOInfo->pBBOGenInfo),
        adv_(*build.pBBOInfo->pBBOAdvInfo),
        dirs_(*build.pQ7Settings->pQ7TmpSet) {}

  // The clean-up runs here, so that it runs once whether the step returns
  // or the build's fatal exit passes through it.
  ~BifStep() {
    cleanUp();
    FreeLangInfo(languages_);
    FreeCodePageInfo(codePages_);
  }

  uint16_t run() {
    result_ = convert();
    return result_;
  }

 private:
  template <typename... Args>
  void message(int number, const char* format, Args... args) {
    writeStageMessage({build_.hfErrorMessageHandle, kComponent, &build_}, MessageMark::kMarkBuild, number, format,
                      args...);
  }

  uint16_t convert() {
    if (!readLanguage()) return kBifFailed;
    if (!writeHead()) return kBifFailed;
    if (cancelled(build_)) return 0;
    if (!recognise()) return kBifFailed;
    if (cancelled(build_)) return 0;
    int result = 0;
    if (!runReadFilter(result)) return kBifFailed;
    if (result == kResultCancelled) return 0;
    if (result != 0) return kBifFailed;
    if (cancelled(build_)) return 0;
    // The write filter reads the pictures; the book must not replace one.
    refuseBookOverPictures(build_, icfPath_);
    if (!runWriteFilter(result)) return kBifFailed;
    return result == 0 || result == kResultCancelled ? 0 : kBifFailed;
  }

  // The language node (its texts in the book's code page) and the name of
  // the notebook's code page.
  bool readLanguage() {
    uint16_t count = 0;
    if (GetLangInfoCP(&languages_, adv_.szDictionary, &count, dirs_.szInstallDir,
                      adv_.ulCodePage) != 0 ||
        languages_ == nullptr || GetCodePageInfo(&codePages_, &count) != 0) {
      message(-msgno::kLanguageOrCodePageInformationOfBookCannot, "");
      return false;
    }
    for (const CODEPAGEDATA* cp = codePages_; cp != nullptr; cp = cp->pNextNode) {
      if (cp->ulValue == adv_.ulCodePage && cp->pName != nullptr) {
        codePageName_ = cp->pName;
        return true;
      }
    }
    message(-msgno::kCodePageOfNotebookIsNotSupported, "");
    return false;
  }

  bool writeHead() {
    const std::string path = workFilePath(dirs_.szWorkDir, build_.szInstanceID, ext::kBif);
    if (!fitsField(build_, path, sizeof build_.szBIFName, kComponent)) return false;
    // A fresh file only: an existing file of that name is not this build's.
    FILE* file = qvx::os::openStream(path.c_str(), "wbx");
    if (file == nullptr) {
      message(-msgno::kWorkFileCannotBeCreated, "%s", path.c_str());
      return false;
    }
    qvx::copyField(build_.szBIFName, sizeof build_.szBIFName, path);
    for (const std::string& piece :
         bifHeadPieces(*build_.pBBOInfo, *languages_, codePageName_.c_str())) {
      if (qvx::os::writeStream(piece.data(), piece.size(), file) != piece.size()) {
        qvx::os::closeStream(file);
        message(-msgno::kWritingFileFailedLine, "%s %s %d", path.c_str(), __FILE_NAME__, __LINE__);
        return false;
      }
    }
    if (qvx::os::closeStream(file) != 0) {
      message(-msgno::kClosingFileFailedLine, "%s %s %d", path.c_str(), __FILE_NAME__, __LINE__);
      return false;
    }
    return true;
  }

  // Frees a module after its call; a failure is only a warning.
  void release(LoadedModule& module) {
    if (!module.free() && !build_.fDebugFlag)
      message(msgno::kModuleCannotBeUnloaded, "%s ", module.path().c_str());
  }

  bool recognise() {
    LoadedModule probe(dirs_.szDLLDir, "probedoc.DLL");
    if (!probe.load()) {
      message(-msgno::kModuleCannotBeLoaded, "%s", probe.shown().c_str());
      return false;
    }
    auto sniff = reinterpret_cast<SniffDocFn>(probe.entry(QVX_SNIFFDOC_ENTRY));
    if (sniff == nullptr) {
      probe.free();
      message(-msgno::kEntryIsMissingFromModule, "%s %s", QVX_SNIFFDOC_ENTRY, probe.path().c_str());
      return false;
    }
    type_ = sniff(gen_.szDocFName, 0, &subtype_);
    release(probe);
    switch (type_) {
      case kQvxDocUnknown:
        message(-msgno::kDocumentIsOfTypeThatCannotBeConverted, "%s ", gen_.szDocFName);
        return false;
      case kQvxSniffCannotOpen:
        message(-msgno::kDocumentCannotBeOpened, "%s ", gen_.szDocFName);
        return false;
      case kQvxSniffCannotRead:
        message(-msgno::kDocumentCannotBeRead, "%s ", gen_.szDocFName);
        return false;
      case kQvxSniffNoType:
        message(-msgno::kTypeOfDocumentCannotBeDetermined, nullptr);
        return false;
      default:
        if (type_ < 0) {
          message(-msgno::kInternalErrorInAtLine, "%s %d", __FILE_NAME__, __LINE__);
          return false;
        }
        return true;
    }
  }

  // The read filter's load failure, named by module, document type or
  // document.
  void missingReadFilter(const LoadedModule& filter) {
    // A filter that is there but does not load is damaged: the loader says why.
    if (CheckForFileExist(filter.path().c_str()) == 0) {
      message(-msgno::kModuleCannotBeLoaded, "%s", filter.shown().c_str());
      return;
    }
    for (int named : kNamedByModule) {
      if (type_ == named) {
        message(-msgno::kModuleCannotBeLoaded, "%s", filter.shown().c_str());
        return;
      }
    }
    if (const char* name = type_ <= 62 ? documentTypeName(type_) : nullptr)
      message(-msgno::kNoDocumentFilterIsInstalledForDocuments, "%s", name);
    else
      message(-msgno::kDocumentIsOfTypeThatCannotBeConverted, "%s ", gen_.szDocFName);
  }

  // Loads the filter and finds its entry; false after a message.
  bool filterEntry(LoadedModule& filter, const char* entryName, FilterConvertFn& entry,
                   bool readFilter) {
    if (!filter.load()) {
      if (readFilter)
        missingReadFilter(filter);
      else
        message(-msgno::kModuleCannotBeLoaded, "%s", filter.shown().c_str());
      return false;
    }
    entry = reinterpret_cast<FilterConvertFn>(filter.entry(entryName));
    if (entry == nullptr) {
      filter.free();
      message(-msgno::kEntryIsMissingFromModule, "%s %s", entryName, filter.path().c_str());
      return false;
    }
    return true;
  }

  // A filter's failure result: its text, or its number. That message is
  // the build's 552: the build ends here, so the driver does not write a
  // second one. A failed write says first which file and why (a full disk,
  // a file-size limit), so the user looks at the disk rather than at the
  // document.
  [[noreturn]] void reportFilterResult(const LoadedModule& filter, int result, int why, const std::string& output) {
    if (isWriteResult(result) && why != 0)
      message(-msgno::kRecordCannotBeWrittenToWorkFile, "%s", (output + " (" + std::strerror(why) + ")").c_str());
    if (const char* text = filterResultText(result))
      message(-msgno::kConversionOfDocumentIntoBookInputFormatFailed, "%s %s",
              filter.path().c_str(), text);
    else
      message(-msgno::kConversionOfDocumentIntoBookInputFormatFailed, "%s %d",
              filter.path().c_str(), result);
    throw qvx::StageExit(kBifFailed);
  }

  bool runReadFilter(int& result) {
    char name[32];
    std::snprintf(name, sizeof name, "W%03dF32W.DLL", type_);
    LoadedModule filter(dirs_.szDLLDir, name);
    FilterConvertFn from = nullptr;
    if (!filterEntry(filter, "J7Jfrom", from, true)) return false;
    icfPath_ = workFilePath(dirs_.szWorkDir, build_.szInstanceID, ext::kIcf);
    std::string version = std::to_string(subtype_);
    // The presentation filter writes its text in the code page its version
    // text names after the line-end letter ("A": CR LF): the book's.
    if (type_ == kQvxDocPresentation) version += "A0" + codePageName_;
    Options options({"/GVRH", std::string("E=") + dirs_.szDLLDir});
    SendStatus(&build_, kQvxStatusReadFilter, 1);
    errno = 0;
    result = from(gen_.szDocFName, icfPath_.c_str(), version.c_str(), options.array(),
                  QVX_Query_Status);
    const int why = errno;
    release(filter);
    if (result == 0 || result == kResultCancelled) return true;
    reportFilterResult(filter, result, why, icfPath_);
  }

  bool runWriteFilter(int& result) {
    LoadedModule filter(dirs_.szDLLDir, "bifwrite.DLL");
    FilterConvertFn to = nullptr;
    if (!filterEntry(filter, "J7Jto", to, false)) return false;
    const std::string version = "00" + codePageName_;
    // The write filter reads the rules in place through their address.
    RegisteredRules rules(build_.pRulesData);
    char handle[32];
    std::snprintf(handle, sizeof handle, "%" PRIu64, rules.address());
    char docType[16];
    std::snprintf(docType, sizeof docType, "%03d", type_);
    std::vector<std::string> texts{std::string("/rulefile=") + gen_.szRulesFName,
                                   std::string("/errormsghandle=") + handle,
                                   "/graphiccat=" + workFilePath(dirs_.szWorkDir, build_.szInstanceID, ext::kFpi),
                                   std::string("PICTURE=") + (languages_->pPicture ? languages_->pPicture : ""),
                                   std::string("E=") + dirs_.szDLLDir, "/GVRH", docType};
    // A stream document reaches the filter as its copy: its messages name
    // the document.
    if (type_ == kQvxDocIntermediate) texts.insert(texts.end() - 1, std::string("/DOC=") + gen_.szDocFName);
    Options options(std::move(texts));
    SendStatus(&build_, kQvxStatusWriteFilter, 37);
    errno = 0;
    result = to(icfPath_.c_str(), build_.szBIFName, version.c_str(), options.array(),
                QVX_Query_Status);
    const int why = errno;
    release(filter);
    if (result == 0 || result == kResultCancelled) return true;
    reportFilterResult(filter, result, why, build_.szBIFName);
  }

  // The step's work files go after a failure, a cancel or a fatal exit,
  // and the intermediate stream always, unless in debug mode. The write
  // filter's temporary files are removed by the filter itself, by name, at
  // the end of its conversion: nothing here sweeps the work folder.
  void cleanUp() {
    if (build_.fDebugFlag == 1) return;
    if (build_.szBIFName[0] != '\0' && (result_ != 0 || cancelled(build_))) {
      QvxDelete(build_.szBIFName);
      QvxDelete(workFilePath(dirs_.szWorkDir, build_.szInstanceID, ext::kFpi).c_str());
    }
    if (!icfPath_.empty()) QvxDelete(icfPath_.c_str());
  }

  BUILDINFO& build_;
  const BBOGENINFO& gen_;
  const BBOADVINFO& adv_;
  const DEFAULTINFO& dirs_;
  LANGDATA* languages_ = nullptr;
  CODEPAGEDATA* codePages_ = nullptr;
  std::string codePageName_;
  int type_ = 0;
  uint16_t subtype_ = 0;
  std::string icfPath_;
  uint16_t result_ = kBifFailed;  // until the step has run to its end
};

}  // namespace

uint16_t BuildBIF(BUILDINFO& build) {
  if (!recordIsWhole(&build)) return kBifFailed;
  build.szBIFName[0] = '\0';  // named once this step has made the file
  return BifStep(build).run();
}

}  // namespace qvx::bm
