// The bridge's entries reached through the common services' re-exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "uirecorder.h"

namespace qvx::test {
namespace {

// An entry as one library of the build exports it; the library stays loaded.
void* entryOf(const char* library, const char* name) {
  void* handle = dlopen((std::string(QVX_BIN_DIR) + "/" + library).c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle != nullptr ? dlsym(handle, name) : nullptr;
}

using Report = void (*)(int, const char*, const char*);
using Progress = void (*)(int);

TEST(UiForwarders, CommonServicesReachTheBridge) {
  auto report = reinterpret_cast<Report>(entryOf("libbuildcmn.so", "qvxReportMessage"));
  auto progress = reinterpret_cast<Progress>(entryOf("libbuildcmn.so", "qvxUpdateProgressBar"));
  ASSERT_NE(report, nullptr);
  ASSERT_NE(progress, nullptr);
  // They are the common services' own entries, not the bridge's.
  EXPECT_NE(reinterpret_cast<void*>(report), entryOf("libqvxuijav.so", "qvxReportMessage"));
  EXPECT_NE(reinterpret_cast<void*>(progress), entryOf("libqvxuijav.so", "qvxUpdateProgressBar"));

  UiRecorder seen;
  report(552, "BIF", "one\0two\0");
  report(1101, nullptr, "\0");
  progress(37);
  ASSERT_EQ(seen.reports.size(), 2u);
  EXPECT_EQ(seen.reports[0].number, 552);
  EXPECT_EQ(seen.reports[0].component, "BIF");
  EXPECT_EQ(seen.reports[0].inserts, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(seen.reports[1].number, 1101);
  EXPECT_EQ(seen.reports[1].component, "");
  EXPECT_TRUE(seen.reports[1].inserts.empty());
  EXPECT_EQ(seen.progress, std::vector<int>{37});
}

}  // namespace
}  // namespace qvx::test
