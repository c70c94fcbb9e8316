// Module wrappers: every module is found by the one resolver of qvxplat.
#include <algorithm>
#include <cstring>
#include <string>

#include "qvx/module.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/winerr.h"

namespace {

using namespace qvx::plat;

void copyBounded(char* out, uint32_t size, const std::string& text) {
  // A size of 0 must stop here, as size - 1 would wrap round to a huge number. With size 5,
  // "module" is cut to "modu" and a NUL.
  if (!out || size == 0) return;
  size_t length = std::min<size_t>(text.size(), size - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

// "dir/NAME.DLL" -> {"dir", "NAME.DLL"}; a bare name has no folder.
std::pair<std::string, std::string> splitModulePath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  // A slash at the very start is itself the folder: "/A.DLL" gives "/" and "A.DLL", where
  // substr(0, 0) would give an empty folder, the sign of a bare name.
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The module folder of the build: where libbuildcmn.so itself lies.
std::string moduleFolder() { return folderOf(reinterpret_cast<const void*>(&QvxQueryModuleHandle)); }

}  // namespace

QVX_API uint32_t QvxLoadModule(char* errorText, uint32_t errorSize, const char* path,
                               void** module) {
  // Emptied first, so the text is also valid after a success or a refused parameter; only a failed
  // load fills it.
  copyBounded(errorText, errorSize, "");
  if (!module) return kErrInvalidParameter;
  *module = nullptr;
  if (!path || !*path) return kErrInvalidParameter;
  auto [dir, name] = splitModulePath(path);
  std::string error;
  *module = loadModule(modulePath(dir, name), &error);
  if (*module) return kErrNone;
  copyBounded(errorText, errorSize, error);
  return kErrModuleNotFound;
}

QVX_API uint32_t QvxQueryProcAddr(void* module, const char* entry, void** address) {
  if (!address) return kErrInvalidParameter;
  *address = nullptr;
  if (!module) return kErrInvalidHandle;
  *address = moduleEntry(module, entry);
  return *address ? kErrNone : kErrProcNotFound;
}

QVX_API uint32_t QvxFreeModule(void* module) { return static_cast<uint32_t>(freeModule(module)); }

// Despite being a query, this loads the module when loadedModule does not find it. A bare name is
// looked for beside this library, whereas QvxLoadModule hands modulePath an empty folder.
QVX_API uint32_t QvxQueryModuleHandle(const char* name, void** module) {
  if (!module) return kErrInvalidParameter;
  *module = nullptr;
  if (!name || !*name) return kErrInvalidParameter;
  auto [dir, base] = splitModulePath(name);
  if (dir.empty()) dir = moduleFolder();
  *module = loadedModule(dir, base);
  if (!*module) *module = loadModule(modulePath(dir, base));
  return *module ? kErrNone : kErrModuleNotFound;
}
