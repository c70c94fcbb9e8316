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
  char error[512];
  if (QvxLoadModule(error, sizeof error, request_.c_str(), &handle_) == 0) return true;
  // The loader's text begins with the file it tried; the reason follows.
  std::string_view why = error;
  if (why.rfind(path_ + ": ", 0) == 0) why.remove_prefix(path_.size() + 2);
  why_ = std::string(why);
  return false;
}

std::string LoadedModule::shown() const { return why_.empty() ? path_ : path_ + " (" + why_ + ")"; }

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
