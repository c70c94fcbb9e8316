// The one resolver of module and program names.
#include "qvx/module.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdlib>

#include "qvx/winerr.h"
#include "qvx/path.h"

namespace qvx::plat {
namespace {

bool endsWithNoCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  text.remove_prefix(text.size() - tail.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(tail[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string moduleBaseName(std::string_view name) {
  for (std::string_view ext : {".dll", ".exe", ".flt"}) {
    if (endsWithNoCase(name, ext)) {
      name.remove_suffix(ext.size());
      break;
    }
  }
  std::string base(name);
  for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return base;
}

std::string modulePath(std::string_view dir, std::string_view name) {
  std::string base = moduleBaseName(name);
  // A name that already is a shared object keeps its own suffix.
  if (!endsWithNoCase(base, ".so")) base += ".so";
  return joinPath(dir, base);
}

std::string programPath(std::string_view dir, std::string_view name) {
  return joinPath(dir, moduleBaseName(name));
}

// QVX_KEEP_MODULES set: a module stays mapped after its last free. A fuzz
// process counts the coverage of every instrumented module it ever loaded
// for as long as it runs; an unmapped one would take its counters along.
int loadFlags() {
  const char* keep = std::getenv("QVX_KEEP_MODULES");
  return RTLD_NOW | RTLD_LOCAL | (keep != nullptr && *keep != '\0' ? RTLD_NODELETE : 0);
}

void* loadModule(const std::string& path, std::string* error) {
  void* module = dlopen(path.c_str(), loadFlags());
  if (!module && error) {
    const char* text = dlerror();
    *error = text ? text : "cannot load " + path;
  }
  return module;
}

void* loadModuleFrom(std::initializer_list<std::string_view> dirs, std::string_view name,
                     std::string* error) {
  for (std::string_view dir : dirs) {
    if (void* module = loadModule(modulePath(dir, name), error)) return module;
  }
  return nullptr;
}

void* loadedModule(std::string_view dir, std::string_view name) {
  std::string path = modulePath(dir, name);
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  // The look-up took a reference of its own; the module stays loaded by
  // whoever loaded it first.
  if (module) dlclose(module);
  return module;
}

void* moduleEntry(void* module, const char* entry) {
  if (!module || !entry) return nullptr;
  return dlsym(module, entry);
}

int freeModule(void* module) {
  if (!module) return kErrInvalidHandle;
  return dlclose(module) == 0 ? kErrNone : kErrInvalidHandle;
}

std::string fileOf(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

std::string folderOf(const void* address) {
  std::string file = fileOf(address);
  if (file.empty()) return {};
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace qvx::plat
