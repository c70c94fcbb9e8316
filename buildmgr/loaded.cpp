// Modules loaded by name for one call: the recogniser, the filters, the
// converter.
#include "qvx/module.h"

#include "bm.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"

namespace qvx::bm {

LoadedModule::LoadedModule(std::string_view dir, std::string_view name)
    : request_(qvx::joinPath(dir, name)), path_(qvx::plat::modulePath(dir, name)) {}

LoadedModule::~LoadedModule() { free(); }

bool LoadedModule::load() {
  char error[100];  // the loader's text; the messages name the module instead
  return QvxLoadModule(error, sizeof error, request_.c_str(), &handle_) == 0;
}

void* LoadedModule::entry(const char* name) const {
  void* address = nullptr;
  QvxQueryProcAddr(handle_, name, &address);
  return address;
}

bool LoadedModule::free() {
  if (handle_ == nullptr) return true;
  void* handle = handle_;
  handle_ = nullptr;
  return QvxFreeModule(handle) == 0;
}

}  // namespace qvx::bm
