// Loading modules (filters, recogniser, resource library, picture filter
// modules, dictionary access module) and finding helper programs by their
// Windows-style names. One resolver for the whole system:
//   strip ".DLL", ".EXE" or ".FLT" (any case), lower-case the name,
//   load <dir>/<name>.so with RTLD_NOW | RTLD_LOCAL; entries by dlsym.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace qvx::plat {

// "TESTPLUG.DLL" -> "testplug"; "W200F32W" -> "w200f32w".
std::string moduleBaseName(std::string_view name);
// <dir>/<base>.so (dir may be empty: the name alone, for dlopen's search).
std::string modulePath(std::string_view dir, std::string_view name);
// <dir>/<base>: a helper program.
std::string programPath(std::string_view dir, std::string_view name);

// Loads a module by path. Null on failure, with the loader's text in *error
// when error is given.
void* loadModule(const std::string& path, std::string* error = nullptr);
// Loads <dir>/<name>.so, trying each folder in order; null when none loads.
void* loadModuleFrom(std::initializer_list<std::string_view> dirs,
                     std::string_view name, std::string* error = nullptr);
// A module of that name already loaded in the process, else null. Takes no
// reference: the module stays loaded as long as its first loader keeps it.
void* loadedModule(std::string_view dir, std::string_view name);
void* moduleEntry(void* module, const char* entry);
int freeModule(void* module);  // 0, or a Windows error number

// Folder (without trailing slash) of the file holding `address`: a shared
// library finds the folder it was loaded from, which doubles as the module
// directory of the build.
std::string folderOf(const void* address);
// Path of the file holding `address` (empty when unknown).
std::string fileOf(const void* address);

}  // namespace qvx::plat
