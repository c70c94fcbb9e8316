// A build record with every part in place, as a caller fills it.
#pragma once
#include "qvx/buildcmn/records.h"

namespace qvx::test {

struct TestBuild {
  BUILDINFO build{};
  BBOINFO notebook{};
  BBOMSGINFO messages{};
  SETINFO settings{};
  DEFAULTINFO defaults{};
  MODULEINFO modules{};

  TestBuild() {
    notebook.pBBOMsgInfo = &messages;
    settings.pQ7TmpSet = &defaults;
    build.pBBOInfo = &notebook;
    build.pQ7Settings = &settings;
    build.pModuleInfo = &modules;
  }
  TestBuild(const TestBuild&) = delete;
  TestBuild& operator=(const TestBuild&) = delete;

  bool marked() const { return messages.sNumMsgs != 0; }
};

}  // namespace qvx::test
