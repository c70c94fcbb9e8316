// Loading a picture filter module and calling its entries.
#include "filtermodule.h"

#include <cstring>

#include "ground/artstate.h"
#include "errormap.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/winerr.h"

namespace qvx::artconv {

// Wraps a loaded filter module so that its handle is released when the object goes, on error
// returns too. An export runs in a fixed order: load the module, ask its kind, look up the entry,
// then call it with a call block and the same data block that the kind query received.
FilterModule::~FilterModule() {
  if (handle_ != nullptr) QvxFreeModule(handle_);
}

int FilterModule::load(const bldginit& block, const char* name) {
  name_ = name;
  // Reported in the message when there is no install folder, since the loader is then not called.
  uint32_t code = qvx::plat::kErrInvalidParameter;
  if (block.szInstallDir != nullptr) {
    const std::string path = joinPath(block.szInstallDir, name);
    code = QvxLoadModule(nullptr, 0, path.c_str(), &handle_);
  }
  if (code == 0 && handle_ != nullptr) return 0;
  // Keeps the destructor from freeing anything after a failed load and makes entry() answer null.
  handle_ = nullptr;
  message(block.hfMessagePipe, kMsgNoModule, "%s %d", name, static_cast<int>(code));
  return kMsgNoModule;
}

void* FilterModule::entry(const char* name) const {
  void* address = nullptr;
  if (handle_ == nullptr || QvxQueryProcAddr(handle_, name, &address) != 0) return nullptr;
  return address;
}

int32_t FilterModule::kind() { return qvxGetFilterInfo(*this, data_); }

void* FilterModule::entryOfKind(const bldginit& block, int32_t wanted, const char* entryName,
                                const std::string& file) {
  if (kind() != wanted) {
    const char* kindName = wanted == kQvxPicExportModule ? "export" : "import";
    message(block.hfMessagePipe, kMsgModuleOfWrongKind, "%s %s %s", name_.c_str(), file.c_str(),
            kindName);
    return nullptr;
  }
  void* address = entry(entryName);
  if (address == nullptr)
    message(block.hfMessagePipe, kMsgModuleWithoutEntry, "%s %s %s", name_.c_str(), file.c_str(),
            entryName);
  return address;
}

int32_t qvxGetFilterInfo(const FilterModule& module, QvxPicFilterData& data) {
  auto info = reinterpret_cast<QvxPicGetFilterInfoFn>(module.entry(QVX_PIC_INFO_ENTRY));
  // The -1 matches neither module kind, so entryOfKind reports a module without this entry as one
  // of the wrong kind.
  return info != nullptr ? info(2, 0, &data, 0) : -1;
}

QvxPicCallBlock callBlockFor(const std::string& file) {
  QvxPicCallBlock block;
  std::memset(&block, 0, sizeof block);
  // One byte is held back so that the zero from memset still ends a name that had to be cut.
  const size_t length = std::min(file.size(), sizeof block.fullName - 1);
  std::memcpy(block.fullName, file.data(), length);
  return block;
}

int qvxExportMetafile(const bldginit& block, const char* name, const std::string& output,
                      QvxPicMetafile& metafile) {
  FilterModule module;
  if (const int rc = module.load(block, name); rc != 0) return rc;
  auto exportGR = reinterpret_cast<QvxPicExportFn>(
      module.entryOfKind(block, kQvxPicExportModule, QVX_PIC_EXPORT_ENTRY, output));
  if (exportGR == nullptr) return kMsgFailed;
  QvxPicCallBlock call = callBlockFor(output);
  const int mapped = qvxIMKerrorToBuildGerror(block, exportGR(&call, &metafile, &module.data()));
  // The message goes out for positive and negative answers alike; the sign is left for the caller
  // to act on.
  if (mapped != 0) message(block.hfMessagePipe, mapped, "%s", output.c_str());
  return mapped;
}

}  // namespace qvx::artconv
