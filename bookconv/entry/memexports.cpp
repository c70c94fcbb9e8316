// The converter hands on the memory service's four entries under their own
// names, for callers that take them from the converter. Each forwards to the
// memory service's own entry, looked up in its library: a call by name from
// here could reach this very forwarder again.
#include <dlfcn.h>

#include <cstdlib>

#include "qvx/qvxmem.h"

namespace {

constexpr char kMemoryLibrary[] = "libqvxmem.so";

template <typename Fn>
Fn serviceEntry(const char* name) {
  // The library is a dependency of this one, so it is loaded already.
  static void* library = dlopen(kMemoryLibrary, RTLD_NOW | RTLD_LOCAL);
  void* entry = library ? dlsym(library, name) : nullptr;
  if (entry == nullptr) std::abort();  // the service itself is missing
  return reinterpret_cast<Fn>(entry);
}

}  // namespace

QVX_API void* BMS_Malloc(size_t size, const char* file, int line) {
  static auto entry = serviceEntry<void* (*)(size_t, const char*, int)>("BMS_Malloc");
  return entry(size, file, line);
}

QVX_API void* BMS_Calloc(size_t count, size_t size, const char* file, int line) {
  static auto entry = serviceEntry<void* (*)(size_t, size_t, const char*, int)>("BMS_Calloc");
  return entry(count, size, file, line);
}

QVX_API void* BMS_Realloc(void* block, size_t size, const char* file, int line) {
  static auto entry = serviceEntry<void* (*)(void*, size_t, const char*, int)>("BMS_Realloc");
  return entry(block, size, file, line);
}

QVX_API void* BMS_Free(void* block, const char* file, int line) {
  static auto entry = serviceEntry<void* (*)(void*, const char*, int)>("BMS_Free");
  return entry(block, file, line);
}
