// Module loading by Windows-style name and entry lookup.
#include "qvx/module.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qvx::plat::moduleBaseName;
using qvx::plat::modulePath;
using qvx::plat::programPath;

// Checks how Windows-style module names become file names here, then loads a small test module by
// such a name. The name table needs no files: the name is put in lower case, a Windows extension
// is dropped, and ".so" is added for a module but not for a program.
struct NameCase {
  const char* dir;
  const char* name;
  const char* module;
  const char* program;
};

TEST(ModuleNames, ResolveOneWay) {
  const NameCase cases[] = {
      {"/m", "TESTPLUG.DLL", "/m/testplug.so", "/m/testplug"},
      {"/m/", "W200F32W.dll", "/m/w200f32w.so", "/m/w200f32w"},
      {"/m", "W200F32W", "/m/w200f32w.so", "/m/w200f32w"},
      {"/m", "Helper.EXE", "/m/helper.so", "/m/helper"},
      {"/m", "PICT.FLT", "/m/pict.so", "/m/pict"},
      {"/m", "QVXRES", "/m/qvxres.so", "/m/qvxres"},
      {"", "PROBEDOC.DLL", "probedoc.so", "probedoc"},
      {"/m", "lib.so", "/m/lib.so", "/m/lib.so"},
      // Only the last extension is a Windows one; inner points stay.
      {"/m", "A.B.DLL", "/m/a.b.so", "/m/a.b"},
      {"/m", "X.DLL.DLL", "/m/x.dll.so", "/m/x.dll"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(modulePath(c.dir, c.name), c.module);
    EXPECT_EQ(programPath(c.dir, c.name), c.program);
  }
  // A name that is nothing but an extension leaves an empty base.
  EXPECT_EQ(moduleBaseName(".DLL"), "");
}

TEST(ModuleLoad, WindowsNameLoadsLowerCaseModuleAndEntryRuns) {
  std::string error;
  // The first folder does not exist, so the search has to go on to the second.
  void* module = qvx::plat::loadModuleFrom({"/nonexistent", QVX_TEST_MODULE_DIR},
                                           "TESTPLUG.DLL", &error);
  ASSERT_NE(module, nullptr) << error;
  auto entry = reinterpret_cast<int (*)(int)>(qvx::plat::moduleEntry(module, "TestPlugEntry"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(20), 41);
  EXPECT_EQ(qvx::plat::moduleEntry(module, "NoSuchEntry"), nullptr);

  // Another spelling of the name must find the same handle, asked while the module is still
  // loaded.
  EXPECT_EQ(qvx::plat::loadedModule(QVX_TEST_MODULE_DIR, "testplug.dll"), module);
  EXPECT_EQ(qvx::plat::folderOf(reinterpret_cast<void*>(entry)), QVX_TEST_MODULE_DIR);
  EXPECT_EQ(qvx::plat::freeModule(module), 0);
}

TEST(ModuleLoad, MissingModuleGivesLoaderText) {
  std::string error;
  EXPECT_EQ(qvx::plat::loadModule(modulePath(QVX_TEST_MODULE_DIR, "NOTTHERE.DLL"), &error),
            nullptr);
  // The loader's text names the file tried, in lower case, so a user can see what is missing.
  EXPECT_NE(error.find("notthere.so"), std::string::npos) << error;
  // Asking for a loaded module must not load it, and a failed load must leave nothing to find.
  EXPECT_EQ(qvx::plat::loadedModule(QVX_TEST_MODULE_DIR, "NOTTHERE"), nullptr);
  EXPECT_NE(qvx::plat::freeModule(nullptr), 0);
}

}  // namespace
