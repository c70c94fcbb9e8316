// Helpers of the filter tests: temporary folders, files, conversions run in
// the test program itself, and the test plug-ins loaded by name.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qvx/filt/kernel.h"
#include "qvx/j7j.h"

namespace qvx::filt::test {

// A fresh folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Names of the files in the folder, sorted.
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// n bytes of a repeating, position-dependent pattern.
std::string patternBytes(size_t n);
// How many file descriptors this process has open.
int OpenDescriptors();
// An argument vector as the test plug-in writes it: "index:text" lines.
std::string ArgumentDump(const std::vector<std::string>& args);

// One call of DoConversion in this test program; `body` is the converter main.
struct Call {
  Direction direction = Direction::To;
  std::string first;
  std::string second;
  const char* version = nullptr;
  std::vector<std::string> options;
  AnyProc status = nullptr;
  bool withInstance = false;
  intptr_t instance = 0;
  const J7JIfsProc* ifs = nullptr;
  J7JMemFn memory = nullptr;
};
using Body = std::function<int32_t(int argc, char** argv)>;
int32_t RunConversion(const Body& body, const Call& call = {});
// The argument vector the last conversion's body saw.
const std::vector<std::string>& LastArguments();

// A status routine that records what it is told and answers `answer`
// (-1 cancels) from the report numbered `cancelAt` on (0 = never).
struct StatusLog {
  std::vector<int32_t> reports;
  int cancelAt = 0;
};
StatusLog& Status();
int32_t QVX_STDCALL RecordStatus(int32_t percent);
AnyProc RecordStatusProc();

// A test plug-in of bin/ (or any module path) loaded by the module resolver.
class FilterModule {
 public:
  explicit FilterModule(const std::string& nameOrPath);
  ~FilterModule();
  FilterModule(const FilterModule&) = delete;
  FilterModule& operator=(const FilterModule&) = delete;
  bool loaded() const { return handle_ != nullptr; }
  void* entry(const char* name) const;
  template <typename Fn>
  Fn as(const char* name) const {
    return reinterpret_cast<Fn>(entry(name));
  }

 private:
  void* handle_ = nullptr;
};

// bin/<base>.so of this build.
std::string BinModule(const std::string& windowsName);
// The folder holding the test-only modules that are not installed.
std::string TestModuleDir();

// Texts and their null-ended pointer list, as the entries take options.
class OptionList {
 public:
  OptionList(std::vector<std::string> texts);
  const char* const* data() const { return list_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> list_;
};

}  // namespace qvx::filt::test
